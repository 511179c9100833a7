/*
 * Compresses bytes to raw deflate and inflates them back through zlib. Both directions run the
 * same loop on a stream object that frees zlib's state on every exit, exceptions included: hand
 * over input once the last piece is used up, grow the output, run one zlib step, then trim the
 * output to what was written. Decompress also enforces the output cap and insists that the input
 * ends exactly where the stream does.
 */
#include "Engine/Codec/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <string>

namespace pelto {

namespace {

// Negative window bits: raw deflate, no header or trailer.
constexpr int RawWindowBits = -15;
constexpr size_t Chunk = size_t{64} << 10;

// zlib counts in uInt; feed it at most this much per call.
constexpr size_t MaxStep = UINT_MAX / 2;

// zlib leaves msg null for some failures, so the status number stands in. The text is copied, so
// it may outlive the stream.
std::string Reason(const z_stream& stream, int status) {
    if (stream.msg != nullptr) {
        return stream.msg;
    }
    return "zlib status " + std::to_string(status);
}

// Owns one zlib state; compress_ remembers which end call matches the init. Copying is deleted
// because two owners would free the same state.
class DeflateStream {
public:
    explicit DeflateStream(bool compress) : compress_(compress) {
        const int status = compress ? deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, RawWindowBits,
                                                   8, Z_DEFAULT_STRATEGY)
                                    : inflateInit2(&stream_, RawWindowBits);
        if (status != Z_OK) {
            throw DeflateError("zlib could not be set up: " + Reason(stream_, status));
        }
    }
    ~DeflateStream() {
        if (compress_) {
            deflateEnd(&stream_);
        } else {
            inflateEnd(&stream_);
        }
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    z_stream* operator->() { return &stream_; }
    z_stream& get() { return stream_; }

private:
    z_stream stream_{};
    bool compress_;
};

} // namespace

std::vector<uint8_t> Deflate::Compress(std::span<const uint8_t> bytes) {
    DeflateStream stream(true);
    std::vector<uint8_t> out;
    out.reserve(std::min(bytes.size() / 2 + 64, Chunk));
    const uint8_t* next = bytes.data();
    size_t left = bytes.size();
    int status = Z_OK;
    do {
        if (stream->avail_in == 0 && left > 0) {
            const size_t step = std::min(left, MaxStep);
            stream->next_in = const_cast<Bytef*>(next);
            stream->avail_in = static_cast<uInt>(step);
            next += step;
            left -= step;
        }
        const size_t used = out.size();
        out.resize(used + Chunk);
        stream->next_out = out.data() + used;
        stream->avail_out = static_cast<uInt>(Chunk);
        // Z_FINISH starts once the last piece has been handed over and is repeated until
        // Z_STREAM_END. Empty input therefore finishes on the first call and still yields a valid
        // stream.
        status = deflate(&stream.get(), left == 0 ? Z_FINISH : Z_NO_FLUSH);
        // avail_out is the room left unused: if zlib wrote 100 bytes, 65436 remain and the vector
        // shrinks to used + 100.
        out.resize(used + (Chunk - stream->avail_out));
        if (status == Z_STREAM_ERROR) {
            throw DeflateError("deflate failed: " + Reason(stream.get(), status));
        }
    } while (status != Z_STREAM_END);
    return out;
}

std::vector<uint8_t> Deflate::Decompress(std::span<const uint8_t> input, size_t maxOutput) {
    DeflateStream stream(false);
    std::vector<uint8_t> out;
    const uint8_t* next = input.data();
    size_t left = input.size();
    while (true) {
        if (stream->avail_in == 0 && left > 0) {
            const size_t step = std::min(left, MaxStep);
            stream->next_in = const_cast<Bytef*>(next);
            stream->avail_in = static_cast<uInt>(step);
            next += step;
            left -= step;
        }
        // One byte past the cap tells "exactly the cap" from "more than the cap".
        const size_t room = std::min(Chunk, maxOutput - out.size() + 1);
        const size_t used = out.size();
        out.resize(used + room);
        stream->next_out = out.data() + used;
        stream->avail_out = static_cast<uInt>(room);
        const int status = inflate(&stream.get(), Z_NO_FLUSH);
        out.resize(used + (room - stream->avail_out));
        // Tested before the status, so a stream that ends on the extra byte is refused too. With a
        // cap of 100 the first room is 101: 100 bytes pass, 101 throw.
        if (out.size() > maxOutput) {
            throw DeflateError("the deflate stream inflates to more than " + std::to_string(maxOutput) +
                               " bytes");
        }
        if (status == Z_STREAM_END) {
            break;
        }
        if (status == Z_MEM_ERROR) {
            throw DeflateError("out of memory while inflating");
        }
        // Z_BUF_ERROR only says that this call could make no progress; the checks below decide
        // what that means.
        if (status != Z_OK && status != Z_BUF_ERROR) {
            throw DeflateError("the deflate stream is damaged: " + Reason(stream.get(), status));
        }
        // zlib takes in all the input it is given before it has written all the output, so the
        // stream is short only when it stops with room left over and nothing more to read.
        if (stream->avail_out != 0) {
            if (stream->avail_in == 0 && left == 0) {
                throw DeflateError("the deflate stream is cut short");
            }
            if (status == Z_BUF_ERROR) {
                throw DeflateError("the deflate stream is damaged");
            }
        }
    }
    // inflate stops at the end of the stream without reading on. Leftovers may sit in the current
    // piece (avail_in) or be still unfed (left), so both are checked.
    if (stream->avail_in != 0 || left != 0) {
        throw DeflateError("bytes follow the end of the deflate stream");
    }
    return out;
}

} // namespace pelto
