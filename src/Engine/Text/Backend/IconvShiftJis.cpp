#include "Engine/Text/ShiftJis.h"

#include <iconv.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

// glibc's "SHIFT_JIS" maps '\' and '~' to the yen sign and the overline; "CP932" keeps them.
constexpr const char* CodePage = "CP932";

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Nothing when some input has no counterpart or is not valid in the source encoding.
    std::optional<std::string> Convert(std::string_view input) {
        std::string out(input.size() * 2 + 16, '\0');
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        size_t done = 0;
        while (true) {
            char* outPtr = out.data() + done;
            size_t outLeft = out.size() - done;
            const size_t result = iconv(cd_, inLeft > 0 ? &in : nullptr, &inLeft, &outPtr, &outLeft);
            done = out.size() - outLeft;
            if (result != static_cast<size_t>(-1)) {
                if (inLeft == 0) {
                    break;
                }
                continue;
            }
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ: no counterpart or a malformed sequence; EINVAL: cut short at the end.
            return std::nullopt;
        }
        // Flush any shift state.
        while (true) {
            char* outPtr = out.data() + done;
            size_t outLeft = out.size() - done;
            const size_t result = iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
            done = out.size() - outLeft;
            if (result != static_cast<size_t>(-1)) {
                break;
            }
            if (errno != E2BIG) {
                return std::nullopt;
            }
            out.resize(out.size() * 2);
        }
        out.resize(done);
        return out;
    }

private:
    iconv_t cd_;
};

} // namespace

bool ShiftJis::RoundTrips(std::string_view utf8) {
    Converter encoder(CodePage, "UTF-8");
    const std::optional<std::string> encoded = encoder.Convert(utf8);
    if (!encoded) {
        return false;
    }
    Converter decoder("UTF-8", CodePage);
    const std::optional<std::string> decoded = decoder.Convert(*encoded);
    return decoded && *decoded == utf8;
}

} // namespace pelto
