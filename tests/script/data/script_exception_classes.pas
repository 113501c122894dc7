// Exception classes a script declares for its own faults: raised, caught by their class or
// an ancestor's, told apart with 'is', re-raised.
type
  ERigFault = class(Exception);
  ESensorFault = class(ERigFault);
  EValveFault = class(ERigFault) end;
  EReadingError = class(EConvertError);

procedure Check(channel: Integer);
begin
  case channel of
    0: raise ESensorFault.Create('sensor 0 reads nothing');
    1: raise EValveFault.Create('valve stuck');
    2: raise EReadingError.Create('reading "12,5x" is not a number');
    3: StrToInt('x');
  end;
end;

var
  channel: Integer;
begin
  for channel := 0 to 3 do
    try
      Check(channel);
    except
      on E: ESensorFault do writeLn('sensor: ' + E.Message);
      on E: ERigFault do writeLn('rig (' + E.ClassName + '): ' + E.Message + ' ' + BoolToStr(E is EValveFault, True));
      on E: EConvertError do writeLn('conversion (' + E.ClassName + ') ' + BoolToStr(E is EReadingError, True));
    end;
  try
    try
      raise EValveFault.Create('valve 2');
    except
      on E: Exception do
      begin
        E.Message := E.Message + ' (again)';
        raise;
      end;
    end;
  except
    on E: ERigFault do writeLn('outer ' + E.ClassName + ': ' + E.Message);
  end;
  raise ESensorFault.Create('nobody catches this');
end.
(* output
sensor: sensor 0 reads nothing
rig (EValveFault): valve stuck True
conversion (EReadingError) True
conversion (EConvertError) False
outer EValveFault: valve 2 (again)
*)
(* error
Exception: nobody catches this
*)
