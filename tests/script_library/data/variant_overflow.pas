{ A variant converts to an integer type only when it holds one of that type's values:
  otherwise EVariantOverflowError (an EVariantError), naming both types as the Variants
  unit does. The bounds themselves fit; floats round first (halves to even). }
var
  v: Variant;
  b: Byte; si: ShortInt; sm: SmallInt; w: Word; i: Integer; c: Cardinal; i64: Int64;

procedure Attempt(const What: string; Step: Integer);
begin
  try
    case Step of
      1: begin v := 300; b := v; writeLn(What + ': ' + IntToStr(b)); end;
      2: begin v := 255; b := v; writeLn(What + ': ' + IntToStr(b)); end;
      3: begin v := 128; si := v; writeLn(What + ': ' + IntToStr(si)); end;
      4: begin v := -128; si := v; writeLn(What + ': ' + IntToStr(si)); end;
      5: begin v := 70000; sm := v; writeLn(What + ': ' + IntToStr(sm)); end;
      6: begin v := -32768; sm := v; writeLn(What + ': ' + IntToStr(sm)); end;
      7: begin v := -1; w := v; writeLn(What + ': ' + IntToStr(w)); end;
      8: begin v := 65535; w := v; writeLn(What + ': ' + IntToStr(w)); end;
      9: begin v := 5000000000; i := v; writeLn(What + ': ' + IntToStr(i)); end;
      10: begin v := 5000000000; i64 := v; writeLn(What + ': ' + IntToStr(i64)); end;
      11: begin v := -1; c := v; writeLn(What + ': ' + IntToStr(c)); end;
      12: begin v := 4294967295; c := v; writeLn(What + ': ' + IntToStr(c)); end;
      13: begin v := 255.4; b := v; writeLn(What + ': ' + IntToStr(b)); end;
      14: begin v := 255.5; b := v; writeLn(What + ': ' + IntToStr(b)); end;
      15: begin v := '300'; b := v; writeLn(What + ': ' + IntToStr(b)); end;
      16: begin v := 3000000000.0; i := v; writeLn(What + ': ' + IntToStr(i)); end;
      17: begin v := 1e20; i64 := v; writeLn(What + ': ' + IntToStr(i64)); end;
      18: begin v := True; b := v; writeLn(What + ': ' + IntToStr(b)); end;
      19: begin v := 300; writeLn(What + ': ' + IntToStr(Byte(v))); end;
      20: begin v := VarAsType(300, varByte); writeLn(What + ': ' + VarToStr(v)); end;
      21: begin v := VarAsType('65536', varWord); writeLn(What + ': ' + VarToStr(v)); end;
      22: begin v := VarAsType(65535, varWord); writeLn(What + ': ' + VarTypeAsText(VarType(v)) + ' ' + VarToStr(v)); end;
      23: begin v := 300; b := v + 0; writeLn(What + ': ' + IntToStr(b)); end;
    end;
  except
    on E: EVariantError do writeLn(What + ': ' + E.ClassName + ': ' + E.Message);
  end;
end;

var
  k: Integer;
begin
  for k := 1 to 23 do Attempt(IntToStr(k), k);
  try
    v := 1000;
    sm := v * v;
  except
    on E: EVariantOverflowError do writeLn('a product: ' + E.Message);
  end;
end.

(* output
1: EVariantOverflowError: Overflow while converting variant of type (Integer) into type (Byte)
2: 255
3: EVariantOverflowError: Overflow while converting variant of type (Integer) into type (ShortInt)
4: -128
5: EVariantOverflowError: Overflow while converting variant of type (Integer) into type (Smallint)
6: -32768
7: EVariantOverflowError: Overflow while converting variant of type (Integer) into type (Word)
8: 65535
9: EVariantOverflowError: Overflow while converting variant of type (Int64) into type (Integer)
10: 5000000000
11: EVariantOverflowError: Overflow while converting variant of type (Integer) into type (LongWord)
12: 4294967295
13: 255
14: EVariantOverflowError: Overflow while converting variant of type (Double) into type (Byte)
15: EVariantOverflowError: Overflow while converting variant of type (String) into type (Byte)
16: EVariantOverflowError: Overflow while converting variant of type (Double) into type (Integer)
17: EVariantOverflowError: Overflow while converting variant of type (Double) into type (Int64)
18: EVariantOverflowError: Overflow while converting variant of type (Boolean) into type (Byte)
19: EVariantOverflowError: Overflow while converting variant of type (Integer) into type (Byte)
20: EVariantOverflowError: Overflow while converting variant of type (Integer) into type (Byte)
21: EVariantOverflowError: Overflow while converting variant of type (String) into type (Word)
22: Word 65535
23: EVariantOverflowError: Overflow while converting variant of type (Integer) into type (Byte)
a product: Overflow while converting variant of type (Integer) into type (Smallint)
*)
