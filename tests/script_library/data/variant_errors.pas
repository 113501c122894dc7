// A variant that cannot convert raises EVariantTypeCastError, a descendant of EVariantError:
// handlers catch it by either class, and the program goes on.
program VariantErrors;

var
  v: Variant;
  i: Integer;
  d: Double;

procedure Convert(const caption: string; x: Variant);
begin
  try
    i := x;
    writeLn(caption + ': ' + IntToStr(i));
  except
    on E: EVariantTypeCastError do writeLn(caption + ': ' + E.ClassName + ': ' + E.Message);
  end;
end;

begin
  Convert('digits', '12');
  Convert('float text', '2.5');
  Convert('letters', 'abc');
  Convert('Null', Null);
  Convert('Unassigned', Unassigned);
  try
    v := 'x';
    d := v / 2;
  except
    on E: EVariantError do writeLn('caught as EVariantError: ' + E.ClassName);
  end;
  try
    v := 0;
    v := 1 / v;
  except
    on E: EZeroDivide do writeLn('EZeroDivide: ' + E.Message);
  end;
  v := Null;
  if VarIsNull(v * 2 + 1) then writeLn('Null stays Null through arithmetic');
end.
(* output
digits: 12
float text: 2
letters: EVariantTypeCastError: Could not convert variant of type (String) into type (Integer)
Null: EVariantTypeCastError: Could not convert variant of type (Null) into type (Integer)
Unassigned: 0
caught as EVariantError: EVariantTypeCastError
EZeroDivide: Floating point division by zero
Null stays Null through arithmetic
*)
