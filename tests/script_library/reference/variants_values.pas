program VariantsValues;
{ Variants: readings that may be missing (Null), mixed with numbers and text. }
// on Windows line 12 reads: EVariantTypeCastError
// because Object Pascal on Windows raises the type-cast error, a descendant of
// EVariantError, for a text that is no number; Free Pascal raises EVariantError itself.
uses SysUtils, Variants;
var
  v, w: Variant;
  total: Double;
  i: Integer;
  readings: array[0..4] of Variant;
begin
  WriteLn(VarIsEmpty(v), ' ', VarType(v), ' ', VarIsNull(v));
  v := 42;
  WriteLn(VarIsOrdinal(v), ' ', v + 1, ' ', VarToStr(v) + '!', ' ', v * 2.5);
  v := 2.5;
  WriteLn(VarType(v) = varDouble, ' ', v * 2, ' ', VarToStr(v));
  v := 'abc';
  WriteLn(VarToStr(v), ' ', Length(VarToStr(v)), ' ', v + 'def');
  v := '12';
  w := 30;
  WriteLn(v + w, ' ', w + v, ' ', v = 12, ' ', VarAsType(v, varInteger) + 1);
  v := True;
  WriteLn(v, ' ', not v, ' ', VarType(v) = varBoolean);
  v := Null;
  WriteLn(VarIsNull(v), ' [', VarToStr(v), '] ', VarToStrDef(v, 'n/a'), ' ', VarIsEmpty(v), ' ', VarType(v) = varNull);
  v := Unassigned;
  WriteLn(VarIsEmpty(v), ' ', VarIsClear(v));
  readings[0] := 1.5;
  readings[1] := Null;
  readings[2] := '2.5';
  readings[3] := 3;
  readings[4] := Null;
  total := 0;
  for i := 0 to 4 do
    if not VarIsNull(readings[i]) then total := total + readings[i];
  WriteLn(total:0:2);
  v := 7;
  i := v;
  total := v;
  WriteLn(i, ' ', total:0:1, ' ', VarIsNumeric(v), ' ', VarIsStr(v), ' ', VarIsOrdinal(v), ' ', VarIsFloat(v));
  v := 3.75;
  i := v;
  WriteLn(i);
  try
    v := 'abc';
    i := v;
    WriteLn('converted ', i);
  except
    on E: EVariantError do WriteLn(E.ClassName);
    on E: EConvertError do WriteLn(E.ClassName);
  end;
  WriteLn(VarToStr(VarFromDateTime(EncodeDate(2026, 7, 4)) + 1 > EncodeDate(2026, 7, 4)));
end.
