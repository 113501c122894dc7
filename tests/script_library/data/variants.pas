// Variant as a value type: what it holds, how it converts, its operators, and the routines
// of the Variants unit.
program Variants;

type
  TReading = record
    Channel: string;
    Value: Variant;
  end;

const
  Limit: Variant = 40;
  Unit1: Variant = 'V';
  Table: array[1..2] of Variant = (1, 'two');

var
  v, w, total: Variant;
  i: Integer;
  d: Double;
  s: string;
  b: Boolean;
  list: array of Variant;
  fixed: array[1..3] of Variant;
  r: TReading;

procedure Show(const caption: string; const x: Variant);
begin
  writeLn(caption + ': ' + VarToStr(x) + ' (' + VarTypeAsText(VarType(x)) + ')');
end;

procedure Twice(var x: Variant);
begin
  x := x * 2;
end;

procedure Defaults(x: Variant = 3; y: Variant = 'b');
begin
  writeLn(VarToStr(x) + VarToStr(y) + ' ' + VarTypeAsText(VarType(x)) + ' ' + VarTypeAsText(VarType(y)));
end;

function Middle(a, b: Variant): Variant;
begin
  Result := (a + b) / 2;
end;

begin
  // a fresh variable is Unassigned
  writeLn(BoolToStr(VarIsEmpty(v), True) + ' ' + BoolToStr(VarIsClear(v), True) + ' ' + IntToStr(VarType(v)));
  // what each ordinary type becomes
  v := 42; Show('Integer', v);
  v := Int64(5000000000); Show('Int64', v);
  v := Byte(7); Show('Byte', v);
  v := 2.5; Show('Double', v);
  v := 'text'; Show('string', v);
  v := 'x'; Show('Char', v);
  v := True; Show('Boolean', v);
  v := Null; Show('Null', v);
  v := VarFromDateTime(EncodeDate(2026, 7, 4) + EncodeTime(8, 5, 9, 0)); Show('date', v);
  v := Unassigned; Show('Unassigned', v);
  writeLn(IntToStr(varString) + ' ' + IntToStr(varUString) + ' ' + IntToStr(varInteger) + ' ' + IntToStr(varDate));

  // out of a variant into ordinary types
  v := '12'; i := v; writeLn(IntToStr(i + 1));
  v := '2.5'; d := v; writeLn(FloatToStr(d * 2));
  v := 3.5; i := v; writeLn(IntToStr(i));  // rounds half to even
  v := 'True'; b := v; writeLn(BoolToStr(b, True));
  v := True; i := v; writeLn(IntToStr(i));  // True is -1
  v := 7; s := v; writeLn(s + '!');
  v := Unassigned; i := v; s := v; writeLn(IntToStr(i) + '[' + s + ']');

  // operators
  v := 'ab'; w := 'cd'; Show('string + string', v + w);
  v := '12'; w := 3; Show('numeric string + number', v + w);
  v := 7; w := 2; Show('7 / 2', v / w); Show('7 div 2', v div w); Show('7 mod 2', v mod w);
  Show('7 * 2.5', v * 2.5); Show('7 - 10', v - 10);
  v := MaxInt; Show('MaxInt + 1', v + 1);
  v := Null; Show('Null + 1', v + 1); Show('-Null', -v);
  v := True; w := False; Show('True and False', v and w); Show('True xor False', v xor w); Show('not True', not v);
  v := 12; Show('12 and 10', v and 10); Show('12 or 3', v or 3); Show('not 0', not (v - 12));
  v := VarFromDateTime(EncodeDate(2026, 7, 4)); Show('date + 1', v + 1); Show('date - date', (v + 2) - v);

  // comparisons
  v := 5; w := '5';
  writeLn(BoolToStr(v = w, True) + ' ' + BoolToStr(v < 6, True) + ' ' + BoolToStr(v >= 5.5, True));
  v := 'abc'; w := 'abd';
  writeLn(BoolToStr(v < w, True) + ' ' + BoolToStr(v <> w, True));
  v := Null; w := Null;
  writeLn(BoolToStr(v = w, True) + ' ' + BoolToStr(v = 0, True) + ' ' + BoolToStr(v < 0, True));
  v := Unassigned;
  writeLn(BoolToStr(v = 0, True) + ' ' + BoolToStr(v = '', True));
  v := 3;
  if v > 2 then writeLn('a variant compares in an if');
  v := True;
  if v then writeLn('a variant is a condition');

  // routines
  v := 3; w := 2.5; s := 'x';
  writeLn(BoolToStr(VarIsNumeric(v), True) + ' ' + BoolToStr(VarIsNumeric(w), True) + ' ' +
    BoolToStr(VarIsNumeric(s), True) + ' ' + BoolToStr(VarIsStr(s), True) + ' ' + BoolToStr(VarIsStr(v), True));
  v := Null;
  writeLn('[' + VarToStr(v) + '] [' + VarToStrDef(v, 'n/a') + '] [' + VarToStrDef(Unassigned, 'n/a') + ']');
  Show('VarAsType', VarAsType('42', varInteger));
  Show('VarAsType', VarAsType(42, varString));
  Show('VarAsType', VarAsType('1.5', varDouble));
  writeLn(FormatDateTime('dd.mm.yyyy', VarToDateTime(VarFromDateTime(EncodeDate(2026, 1, 31)))));
  writeLn(BoolToStr(VarIsType(v, varNull), True));

  // parameters: value, const, var, and a function result
  v := 21; Twice(v); Show('var', v);
  Show('value', Middle(1, 2));
  // Format takes a variant as its item wants it
  v := 12; w := 'volts';
  writeLn(Format('%s %s; %d; %.2f; [%s]', [v, w, v, v, Null]));

  // arrays and records of variants
  SetLength(list, 3);
  writeLn(BoolToStr(VarIsEmpty(list[2]), True));
  list[0] := 1; list[1] := 'two'; list[2] := 3.5;
  for i := 0 to High(list) do Show('list', list[i]);
  fixed[1] := 10; fixed[3] := Null;
  writeLn(VarToStr(fixed[1]) + '|' + VarToStr(fixed[2]) + '|' + VarToStr(fixed[3]));
  r.Channel := 'U1';
  writeLn(BoolToStr(VarIsEmpty(r.Value), True));
  r.Value := 0.25;
  Show(r.Channel, r.Value);

  // Unassigned in a sum counts as nothing
  total := Unassigned;
  for i := 1 to 4 do total := total + i;
  Show('total', total);

  // typed constants and defaults of parameters
  Show('constant', Limit); Show('constant', Unit1); Show('constant', Table[2]);
  Defaults; Defaults('a'); Defaults(1, 2.5);

  // casts convert as assignment does; Write takes a variant as its text
  v := '2.5';
  writeLn(FloatToStr(Double(v) * 2) + ' ' + IntToStr(Integer(Variant(7)) + 1) + ' ' + string(Variant(3)) + '!');
  WriteLn('written: ', v, ' ', Variant(4):3, ' ', Variant(True));
end.
(* output
True True 0
Integer: 42 (Integer)
Int64: 5000000000 (Int64)
Byte: 7 (Byte)
Double: 2.5 (Double)
string: text (String)
Char: x (String)
Boolean: True (Boolean)
Null:  (Null)
date: 04.07.2026 08:05:09 (Date)
Unassigned:  (Empty)
256 258 3 7
13
5
4
True
-1
7!
0[]
string + string: abcd (String)
numeric string + number: 15 (Double)
7 / 2: 3.5 (Double)
7 div 2: 3 (Integer)
7 mod 2: 1 (Integer)
7 * 2.5: 17.5 (Double)
7 - 10: -3 (Integer)
MaxInt + 1: 2147483648 (Int64)
Null + 1:  (Null)
-Null:  (Null)
True and False: False (Boolean)
True xor False: True (Boolean)
not True: False (Boolean)
12 and 10: 8 (Integer)
12 or 3: 15 (Integer)
not 0: -1 (Integer)
date + 1: 05.07.2026 (Date)
date - date: 2 (Double)
True True False
True True
True False True
True True
a variant compares in an if
a variant is a condition
True True False True False
[] [n/a] []
VarAsType: 42 (Integer)
VarAsType: 42 (String)
VarAsType: 1.5 (Double)
31.01.2026
True
var: 42 (Integer)
value: 1.5 (Double)
12 volts; 12; 12.00; []
True
list: 1 (Integer)
list: two (String)
list: 3.5 (Double)
10||
True
U1: 0.25 (Double)
total: 10 (Integer)
constant: 40 (Integer)
constant: V (String)
constant: two (String)
3b Integer String
ab String String
12.5 Integer Double
5 8 3!
written: 2.5   4 True
*)
