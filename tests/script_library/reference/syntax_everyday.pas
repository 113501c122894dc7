program SyntaxEveryday;
{ The language's everyday constructs beyond the basics: overloads, for-in, open arrays,
  Val and Str, exception classes of one's own. }
uses SysUtils;
type
  ERangeFault = class(Exception);
  ESensorFault = class(ERangeFault);
  TLevel = (lvLow, lvMid, lvHigh);
  TLevels = set of TLevel;
const
  Names: array[TLevel] of string = ('low', 'mid', 'high');
  Samples: array[0..2] of Integer = (5, -1, 200);

function DupeStr(const s: string; n: Integer): string;
var
  i: Integer;
begin
  Result := '';
  for i := 1 to n do Result := Result + s;
end;

function Describe(v: Integer): string; overload;
begin
  Result := 'integer ' + IntToStr(v);
end;

function Describe(v: Double): string; overload;
begin
  Result := 'float ' + FloatToStr(v);
end;

function Describe(const s: string; times: Integer): string; overload;
begin
  Result := 'text ' + DupeStr(s, times);
end;

procedure Scale(var a: array of Integer; factor: Integer);
var
  i: Integer;
begin
  for i := Low(a) to High(a) do a[i] := a[i] * factor;
end;

function Total(const a: array of Integer): Integer;
var
  x: Integer;
begin
  Result := 0;
  for x in a do Inc(Result, x);
end;

procedure Check(value: Integer);
begin
  if value < 0 then raise ESensorFault.CreateFmt('sensor reads %d', [value]);
  if value > 100 then raise ERangeFault.Create('over range');
end;

var
  fixed: array[1..3] of Integer;
  dynamic: array of Integer;
  c: Char;
  lv: TLevel;
  levels: TLevels;
  code, n: Integer;
  x: Double;
  s: string;
  v: Integer;
begin
  WriteLn(Describe(3), '; ', Describe(2.5), '; ', Describe('ab', 2));
  fixed[1] := 1; fixed[2] := 2; fixed[3] := 3;
  Scale(fixed, 10);
  SetLength(dynamic, 2);
  dynamic[0] := 5; dynamic[1] := 6;
  Scale(dynamic, 2);
  WriteLn(fixed[3], ' ', Total(fixed), ' ', Total(dynamic), ' ', Total([1, 2, 3]));
  for c in 'abc' do Write(UpCase(c));
  WriteLn;
  levels := [lvLow, lvHigh];
  for lv in levels do Write(Names[lv], ' ');
  WriteLn;
  Val('123', n, code);
  WriteLn(n, ' ', code);
  Val('12x', n, code);
  WriteLn(code);
  Val('2.5E1', x, code);
  WriteLn(x:0:1, ' ', code);
  Str(42:5, s);
  WriteLn('[', s, ']');
  Str(3.14159:0:3, s);
  WriteLn('[', s, ']');
  for v in Samples do
    try
      Check(v);
      WriteLn(v, ' fine');
    except
      on E: ESensorFault do WriteLn('sensor: ', E.Message);
      on E: ERangeFault do WriteLn(E.ClassName, ': ', E.Message);
    end;
  try
    Check(-7);
  except
    on E: Exception do WriteLn(E is ERangeFault, ' ', E.ClassName);
  end;
end.
