#include "script_library/standard_library.h"

#include "script_library/import_table.h"

namespace kelmo::script_library {

// In the order of a script window's plug-in list (the streams belong to the classes group,
// text files to the files). Forms and controls built by scripts are not offered, so their
// groups have no plug-in.
std::vector<std::shared_ptr<script::ImportPlugin>> standardImports(ScriptDialogs& dialogs,
                                                                  const ScriptFileNames& names) {
  return {makeExternalRoutinesImport(),
          importGroup("Classes", {makeClassesImport(names), makeStreamsImport(names)}),
          makeComObjectsImport(),
          makeDateUtilsImport(),
          makeDialogsImport(dialogs),
          importGroup("Strings", {makeStringsImport(), makeWordToolsImport()}),
          makeMathImport(),
          importGroup("Files", {makeFilesImport(names), makeTextFilesImport(names)}),
          makeVariantsImport()};
}

}  // namespace kelmo::script_library
