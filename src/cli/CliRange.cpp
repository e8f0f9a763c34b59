#include "cli/CliRange.h"

#include "core/common/Error.h"
#include "core/common/Format.h"

namespace rpcli {

std::vector<std::string> TakeRange(const std::vector<std::string>& argv, double& from, double& to) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (argv[i] == "--range") {
            if (i + 2 >= argv.size()) throw rp::Error("--range needs two numbers A B");
            from = rp::ParseNumber(argv[i + 1], '.');
            to = rp::ParseNumber(argv[i + 2], '.');
            if (!(from < to)) throw rp::Error("--range A B needs A < B");
            i += 2;
        } else {
            rest.push_back(argv[i]);
        }
    }
    return rest;
}

}  // namespace rpcli
