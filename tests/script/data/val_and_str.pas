// Val reads a number and says where a text stops being one; Str writes a number.
var
  i: Integer;
  b: Byte;
  q: Int64;
  d: Double;
  code: Integer;
  s: string;

procedure Show(const what: string; v: Int64; code: Integer);
begin
  writeLn(what + ' ' + IntToStr(v) + ' ' + IntToStr(code));
end;

// Result as Val's variable sets the function's result (no warning that it might not be).
function Reading(const s: string): Double;
var
  code: Integer;
begin
  Val(s, Result, code);
end;

begin
  writeLn(FloatToStr(Reading('0.5')));
  Val('123', i, code); Show('123', i, code);
  i := 77;
  Val('12x4', i, code); Show('12x4', i, code);
  Val('  -42', i, code); Show('-42', i, code);
  Val('$FF', i, code); Show('$FF', i, code);
  Val('', i, code); Show('empty', i, code);
  Val('12 ', i, code); Show('trailing blank', i, code);
  Val('9223372036854775807', q, code); Show('high', q, code);
  // Outside the variable's type: the digit that leaves its range (Object Pascal keeps
  // what wraps around).
  Val('300', b, code); Show('300 into a byte', b, code);
  Val('3000000000', i, code); Show('3e9 into an integer', i, code);
  Val('1.5e3', d, code); writeLn(FloatToStr(d) + ' ' + IntToStr(code));
  Val('2,5', d, code); writeLn(FloatToStr(d) + ' ' + IntToStr(code));
  Val('-.25', d, code); writeLn(FloatToStr(d) + ' ' + IntToStr(code));
  Str(42, s); writeLn('[' + s + ']');
  Str(-7 * 3, s); writeLn('[' + s + ']');
  Str(1.5, s); writeLn('[' + s + ']');
  Str(-0.000125, s); writeLn('[' + s + ']');
end.
(* output
0.5
123 123 0
12x4 0 3
-42 -42 0
$FF 255 0
empty 0 1
trailing blank 0 3
high 9223372036854775807 0
300 into a byte 0 3
3e9 into an integer 0 10
1500 0
0 2
-0.25 0
[42]
[-21]
[ 1.50000000000000E+0000]
[-1.25000000000000E-0004]
*)
