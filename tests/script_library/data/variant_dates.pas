{ A text variant reads as a date-time as StrToDateTime reads it (the regional order, here
  day.month.year), through VarToDateTime and when stored into a TDateTime; a text that is
  no date is EVariantTypeCastError. A TDateTime stored into a variant makes a date (varDate),
  while a Double stays a float. }
var
  v: Variant;
  dt: TDateTime;
  d: Double;

procedure Attempt(const What: string; Step: Integer);
begin
  try
    case Step of
      1: dt := VarToDateTime('13.12.2026 10:30');
      2: begin v := '13.12.2026 10:30'; dt := v; end;
      3: begin v := '13.12.2026'; dt := v; end;
      4: begin v := ' 1.2.2026 7:05:09 '; dt := TDateTime(v); end;
      5: begin v := 46369.75; dt := v; end;
      6: dt := VarAsType('13.12.2026 18:00', varDate);
      7: dt := VarToDateTime('tomorrow');
      8: begin v := '31.02.2026'; dt := v; end;
      9: begin v := Null; dt := v; end;
      10: begin v := '13.12.2026'; d := v; end;
    end;
    writeLn(What + ': ' + FormatDateTime('yyyy-mm-dd hh:nn:ss', dt));
  except
    on E: EVariantError do writeLn(What + ': ' + E.ClassName + ': ' + E.Message);
  end;
end;

var
  k: Integer;
begin
  for k := 1 to 10 do Attempt(IntToStr(k), k);
  dt := EncodeDate(2026, 12, 13) + EncodeTime(10, 30, 0, 0);
  v := dt;
  writeLn('a TDateTime goes in as ' + VarTypeAsText(VarType(v)) + ': ' + VarToStr(v));
  d := dt;
  v := d;
  writeLn('a Double as ' + VarTypeAsText(VarType(v)) + ': ' + VarToStr(v));
  v := VarAsType('13.12.2026', varDate);
  writeLn('VarAsType: ' + VarTypeAsText(VarType(v)) + ' ' + VarToStr(v));
  { The floats stay one another's types for var parameters. }
  if TryStrToDate('01.03.2026', d) and TryStrToDate('02.03.2026', dt) then
    writeLn('days apart: ' + FloatToStr(dt - d));
end.

(* output
1: 2026-12-13 10:30:00
2: 2026-12-13 10:30:00
3: 2026-12-13 00:00:00
4: 2026-02-01 07:05:09
5: 2026-12-13 18:00:00
6: 2026-12-13 18:00:00
7: EVariantTypeCastError: Could not convert variant of type (String) into type (Date)
8: EVariantTypeCastError: Could not convert variant of type (String) into type (Date)
9: EVariantTypeCastError: Could not convert variant of type (Null) into type (Date)
10: EVariantTypeCastError: Could not convert variant of type (String) into type (Double)
a TDateTime goes in as Date: 13.12.2026 10:30:00
a Double as Double: 46369.4375
VarAsType: Date 13.12.2026
days apart: 1
*)
