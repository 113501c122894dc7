{ Write and WriteLn to the output pane: several items of any simple type, write parameters
  "x:width" and "x:width:decimals", and a line that Write begins and WriteLn ends. }
var
  i: Integer;
  big: Int64;
  x: Double;
  s: string;
  c: Char;
  ok: Boolean;

function Twice(n: Integer): Integer;
begin
  Result := 2 * n;
end;

begin
  i := 42;
  big := 1234567890123;
  x := 3.14159;
  s := 'text';
  c := 'Я';
  ok := True;
  WriteLn('plain line');
  WriteLn;
  WriteLn(i, ' ', big, ' ', c, ' ', ok, ' ', not ok);
  WriteLn('[', i:5, '][', i:1, '][', -i:6, '][', s:7, '][', c:3, '][', ok:6, ']');
  WriteLn('[', x:0:2, '][', x:8:3, '][', -x:10:1, '][', x:0:0, '][', 2.5:0:0, ']');
  WriteLn('[', x, ']');
  WriteLn('[', x:12, '][', -x:12, '][', x:1, '][', 1e100:14, ']');
  WriteLn('sum = ', Twice(i) + 1:4, ' units');
  for i := 1 to 3 do
    Write(i:3);
  WriteLn(' <- one line');
  Write('Progress: ');
  Write(50, '%');
  WriteLn(' done');
  Str(x:0:3, s);
  WriteLn('Str: ', s);
  Str(i:4, s);
  WriteLn('Str: [', s, ']');
  Str(1.5, s);
  WriteLn('Str without a width: [', s, ']');
  Write('left for the end');
end.

(* output
plain line

42 1234567890123 Я TRUE FALSE
[   42][42][   -42][   text][  Я][  TRUE]
[3.14][   3.142][      -3.1][3][3]
[ 3.14159000000000E+0000]
[ 3.142E+0000][-3.142E+0000][ 3.1E+0000][ 1.00000E+0100]
sum =   85 units
  1  2  3 <- one line
Progress: 50% done
Str: 3.142
Str: [   3]
Str without a width: [ 1.50000000000000E+0000]
left for the end
*)
