// A table of mixed readings as an engineer keeps it: Null for a missing sample, a reading
// that came in as text, sums that skip the Nulls, VarToStr in the report lines.
type
  TReading = record
    Channel: string;
    Value: Variant;
  end;

var
  readings: array[1..6] of TReading;
  i, counted: Integer;
  sum, mean: Variant;

procedure Put(n: Integer; const ch: string; v: Variant);
begin
  readings[n].Channel := ch;
  readings[n].Value := v;
end;

function Describe(const v: Variant): string;
begin
  if VarIsNull(v) then Result := 'missing'
  else if VarIsStr(v) then Result := 'text "' + VarToStr(v) + '"'
  else Result := VarTypeAsText(VarType(v));
end;

begin
  Put(1, 'U1', 12.5);
  Put(2, 'U2', Null);
  Put(3, 'I1', 3);
  Put(4, 'I2', '4.25');
  Put(5, 'T1', Null);
  Put(6, 'T2', 20);
  sum := 0;
  counted := 0;
  for i := Low(readings) to High(readings) do
  begin
    writeLn(Format('%-3s %8s  %s', [readings[i].Channel, VarToStrDef(readings[i].Value, '--'), Describe(readings[i].Value)]));
    if not VarIsNull(readings[i].Value) then
    begin
      sum := sum + readings[i].Value;
      Inc(counted);
    end;
  end;
  mean := sum / counted;
  writeLn('sum ' + VarToStr(sum) + ' of ' + IntToStr(counted) + ' readings, mean ' + FormatFloat('0.000', mean));
  writeLn('sum with the Nulls: ' + VarToStrDef(readings[1].Value + readings[2].Value, 'Null'));
  if sum > 40 then writeLn('over 40');
  writeLn(Format('as items: %s %d %.1f', [sum, counted, mean]));
  writeLn(readings[3].Value);
end.
(* output
U1      12.5  Double
U2        --  missing
I1         3  Integer
I2      4.25  text "4.25"
T1        --  missing
T2        20  Integer
sum 39.75 of 4 readings, mean 9.938
sum with the Nulls: Null
as items: 39.75 4 9.9
3
*)
