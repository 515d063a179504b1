// The fuzzing harnesses' inputs replayed without libFuzzer (a compiler that has none, such as
// g++ under its own sanitizers): every file named, and every file in a directory named, goes
// once through LLVMFuzzerTestOneInput, as libFuzzer's -runs=0 would run them.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool run_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay-inputs: cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int inputs = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(path, error))
                if (entry.is_regular_file()) {
                    ok = run_file(entry.path()) && ok;
                    ++inputs;
                }
        } else {
            ok = run_file(path) && ok;
            ++inputs;
        }
    }
    std::printf("%d inputs run\n", inputs);
    return ok && inputs > 0 ? 0 : 1;
}
