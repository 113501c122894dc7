// Unix times and ISO 8601 texts in local time (AInputIsUTC / AReturnUTC False) go through
// the computer's time zone and come back unchanged, whichever zone the tests run in.
var
  local: TDateTime;
  text: string;
begin
  local := UnixToDateTime(1800000000, False);
  writeLn(IntToStr(DateTimeToUnix(local, False)) + ' ' + IntToStr(DateTimeToUnix(UnixToDateTime(-86400, False), False)));
  writeLn(BoolToStr(Abs(local - UnixToDateTime(1800000000)) <= 1, True));
  text := DateToISO8601(local, False);
  writeLn(BoolToStr(SameDateTime(ISO8601ToDate(text, False), local), True) + ' ' +
    BoolToStr(SameDateTime(ISO8601ToDate(text), UnixToDateTime(1800000000)), True) + ' ' + IntToStr(Length(text)));
end.
(* output
1800000000 -86400
True
True True 29
*)
