// The Math unit's inverse reciprocal and reciprocal hyperbolic functions, the angle
// conversions through cycles, and Poly: the ones Object Pascal on Windows offers beyond the
// reference compiler's unit, so they are checked here rather than in the reference corpus.
var
  k: array of Double;

procedure Refused(const what: string; x: Double);
begin
  try
    if what = 'ArcSec' then ArcSec(x)
    else if what = 'CotH' then CotH(x)
    else ArcSecH(x);
    writeLn(what + ' took ' + FloatToStr(x));
  except
    on E: EMathError do writeLn(what + '(' + FloatToStr(x) + '): ' + E.ClassName);
  end;
end;

begin
  writeLn(FloatToStr(ArcCot(1)) + ' ' + FloatToStr(ArcCot(0)) + ' ' + FloatToStr(ArcSec(2)) + ' ' + FloatToStr(ArcCsc(2)));
  writeLn(FloatToStr(CotH(1)) + ' ' + FloatToStr(SecH(0)) + ' ' + FloatToStr(CscH(1)));
  writeLn(FloatToStr(ArcCotH(2)) + ' ' + FloatToStr(ArcSecH(0.5)) + ' ' + FloatToStr(ArcCscH(1)));
  writeLn(FloatToStr(DegToCycle(90)) + ' ' + FloatToStr(CycleToDeg(0.5)) + ' ' + FloatToStr(GradToCycle(100)) + ' ' + FloatToStr(CycleToGrad(2)));
  SetLength(k, 3);
  k[0] := 1;
  k[1] := 2;
  k[2] := 3;
  writeLn(FloatToStr(Poly(2, k)) + ' ' + FloatToStr(Poly(-1, k)) + ' ' + FloatToStr(Poly(10, [5])));
  Refused('ArcSec', 0.5);
  Refused('CotH', 0);
  Refused('ArcSecH', 2);
end.
(* output
0.785398163397448 1.5707963267949 1.0471975511966 0.523598775598299
1.31303528549933 1 0.850918128239322
0.549306144334055 1.31695789692482 0.881373587019543
0.25 180 0.25 800
17 2 5
ArcSec(0.5): EInvalidOp
CotH(0): EZeroDivide
ArcSecH(2): EInvalidOp
*)
