type
  ERigFault = class(Exception);
  ESensorFault = class(ERigFault);
  EParseFault = class(EConvertError) end;
  TChannel = (chUr, chIr, chUref);

const
  Names: array[TChannel] of string = ('Ur', 'Ir', 'Uref');

var
  ring: array[1..8] of Double;
  head, filled: Integer;
  raw: array[0..5] of string;

procedure Push(v: Double);
begin
  Inc(head);
  if head > High(ring) then head := Low(ring);
  ring[head] := v;
  if filled < Length(ring) then Inc(filled);
end;

function Describe(v: Integer): string; overload;
begin
  Result := Format('%d counts', [v]);
end;

function Describe(v: Double): string; overload;
begin
  Result := FormatFloat('0.000', v) + ' V';
end;

function Describe(c: TChannel): string; overload;
begin
  Result := 'channel ' + Names[c];
end;

function Parse(const s: string): Double;
var
  code: Integer;
begin
  Val(s, Result, code);
  if code <> 0 then
    raise EParseFault.CreateFmt('"%s" is not a reading (position %d)', [s, code]);
end;

procedure Scale(var values: array of Double; k: Double);
var
  i: Integer;
begin
  for i := 0 to High(values) do values[i] := values[i] * k;
end;

var
  i, good: Integer;
  s: string;
  c: TChannel;
  window: array of Double;
  v: Double;
begin
  raw[0] := '1.25'; raw[1] := '1.5'; raw[2] := '1,75'; raw[3] := '2'; raw[4] := ''; raw[5] := '1.125';
  good := 0;
  for s in raw do
    try
      Push(Parse(s));
      Inc(good);
    except
      on E: EConvertError do writeLn(E.ClassName + ': ' + E.Message);
    end;
  writeLn(Describe(good) + ' of ' + Describe(Length(raw)));
  SetLength(window, filled);
  for i := 0 to filled - 1 do window[i] := ring[i + 1];
  writeLn('mean ' + Describe(Mean(window)) + ', sd ' + Describe(StdDev(window)) + ', max ' + Describe(MaxValue(window)));
  Scale(ring, 2);
  writeLn('scaled first ' + Describe(ring[1]) + ', clamp ' + Describe(EnsureRange(ring[4], 0.0, 3.0)) + ' ' + Describe(EnsureRange(17, 0, 10)));
  for c in [chIr, chUr] do writeLn(Describe(c));
  case Ord(chUref) of
    0..1: writeLn('low');
  else
    writeLn('uref');
  end;
  try
    for v in window do
      if v > 2 then raise ESensorFault.CreateFmt('reading %.2f over range', [v]);
    raise ESensorFault.Create('no reading over range');
  except
    on E: ERigFault do writeLn(E.ClassName + ' caught as a rig fault: ' + E.Message);
  end;
  writeLn(FormatDateTime('d.m.yyyy h:n:s', EncodeDateTime(2026, 7, 4, 8, 5, 9, 0)) + ' next ' + FormatDateTime('d.m.', IncDay(EncodeDate(2026, 7, 4))));
end.
