// SizeOf of records as Object Pascal lays them out on Windows: each field at a multiple of
// its own alignment (at most 8), the whole rounded to the largest; a packed record has no
// gaps, also around a record nested in it.
type
  TReading = record Channel: Byte; Value: Double; Count: Integer; end;
  TPackedReading = packed record Channel: Byte; Value: Double; Count: Integer; end;
  TSmall = record A: Byte; B: Word; C: Byte; end;
  TPackedSmall = packed record A: Byte; B: Word; C: Byte; end;
  TNested = record Flag: Boolean; Inner: TSmall; Total: Int64; end;
  TPackedNested = packed record Flag: Boolean; Inner: TReading; end;
  TInPacked = record Flag: Boolean; Inner: TPackedReading; end;
  TArr = record Tag: Char; Values: array[1..3] of Integer; end;
  TPackedArr = packed record Tag: Char; Values: array[1..3] of Integer; end;
var
  r: TPackedReading;
begin
  writeLn(IntToStr(SizeOf(TReading)) + ' ' + IntToStr(SizeOf(TPackedReading)));
  writeLn(IntToStr(SizeOf(TSmall)) + ' ' + IntToStr(SizeOf(TPackedSmall)));
  writeLn(IntToStr(SizeOf(TNested)) + ' ' + IntToStr(SizeOf(TPackedNested)) + ' ' + IntToStr(SizeOf(TInPacked)));
  writeLn(IntToStr(SizeOf(TArr)) + ' ' + IntToStr(SizeOf(TPackedArr)));
  writeLn(IntToStr(SizeOf(r)));
end.

(* output
24 13
6 4
16 25 14
16 13
13
*)
