// Routines of one name told apart by their parameters' types and count, nested ones too,
// forward-declared ones, and one chosen as a procedural value by its type.
type
  TChannel = (chUr, chIr, chUref);
  TToText = function(v: Integer): string;

function Describe(v: Integer): string; overload;
begin
  Result := 'integer ' + IntToStr(v);
end;

function Describe(v: Double): string; overload;
begin
  Result := 'double ' + FloatToStr(v);
end;

function Describe(const s: string): string; overload;
begin
  Result := 'string ' + s;
end;

function Describe(c: TChannel): string; overload;
begin
  Result := 'channel ' + IntToStr(Ord(c));
end;

function Describe(a, b: Integer): string; overload;
begin
  Result := 'pair ' + IntToStr(a) + ',' + IntToStr(b);
end;

function Describe(const items: array of Integer): string; overload;
var
  i: Integer;
begin
  Result := 'items';
  for i := Low(items) to High(items) do Result := Result + ' ' + IntToStr(items[i]);
end;

procedure Bump(var n: Integer); overload;
begin
  Inc(n);
end;

procedure Bump(var x: Double); overload;
begin
  x := x + 0.5;
end;

function Twice(n: Integer): Integer; overload; forward;
function Twice(const s: string): string; overload; forward;

function Twice(n: Integer): Integer;
begin
  Result := n * 2;
end;

function Twice(const s: string): string;
begin
  Result := s + s;
end;

procedure Report;
  function Tag(n: Integer): string; overload;
  begin
    Result := '#' + IntToStr(n);
  end;
  function Tag(const s: string): string; overload;
  begin
    Result := '<' + s + '>';
  end;
begin
  writeLn(Tag(7) + ' ' + Tag('seven'));
end;

var
  i: Integer;
  b: Byte;
  x: Double;
  f: TToText;
begin
  b := 200;
  writeLn(Describe(5));
  writeLn(Describe(b));
  writeLn(Describe(2.5));
  writeLn(Describe('abc'));
  writeLn(Describe('c'));
  writeLn(Describe(chIr));
  writeLn(Describe(3, 4));
  writeLn(Describe([1, 2, 3]));
  // An Int64 goes to the Double overload rather than be cut to an Integer.
  writeLn(Describe(Int64(1) shl 40));
  i := 1;
  x := 1;
  Bump(i);
  Bump(x);
  writeLn(IntToStr(i) + ' ' + FloatToStr(x));
  writeLn(IntToStr(Twice(21)) + ' ' + Twice('ab'));
  Report;
  f := Describe;
  writeLn(f(9));
end.
(* output
integer 5
integer 200
double 2.5
string abc
string c
channel 1
pair 3,4
items 1 2 3
double 1099511627776
2 1.5
42 abab
#7 <seven>
integer 9
*)
