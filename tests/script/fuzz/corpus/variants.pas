type
  TReading = record
    Name: string;
    Value: Variant;
  end;
var
  v, w: Variant;
  list: array of Variant;
  r: TReading;
  i: integer;
  s: string;
begin
  v := 12; w := '3';
  v := v + w * 2 - 1.5;
  s := VarToStr(v) + VarTypeAsText(VarType(v));
  v := Null;
  if VarIsNull(v + 1) and not VarIsEmpty(v) then s := VarToStrDef(v, '-');
  SetLength(list, 3);
  list[0] := True; list[1] := 'x'; list[2] := VarFromDateTime(Now);
  for i := 0 to High(list) do s := s + Format('%s;', [list[i]]);
  r.Name := 'U'; r.Value := VarAsType('7', varInteger);
  if r.Value >= 7 then writeLn(s);
  try
    i := VarAsType('abc', varString);
  except
    on E: EVariantError do writeLn(E.Message);
  end;
end.
