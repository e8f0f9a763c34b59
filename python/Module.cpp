// The Python module rprofile: the core's computations on numpy arrays, a thin layer that
// calls what the command-line tool calls (the same numbers), the program's messages as
// exceptions (rprofile.Error, a RuntimeError).
#include <pybind11/pybind11.h>

#include "Module.h"
#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/common/Version.h"

PYBIND11_MODULE(rprofile, m) {
    m.doc() =
        "X-ray diffraction profiles: reading, processing, peaks and fits (rprofile-cli's "
        "computations on numpy arrays)";
    m.attr("__version__") = RPROFILE_VERSION_STRING;
    pybind11::register_exception<rp::Error>(m, "Error", PyExc_RuntimeError);
    // Messages and captions in the language of the locale, as rprofile-cli gives them.
    rp::SetInterfaceLanguage(rp::LanguageFromEnvironment());
    rppy::AddProfileFunctions(m);
    rppy::AddFitFunctions(m);
}
