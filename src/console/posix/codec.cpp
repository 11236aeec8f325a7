// console/posix/codec.cpp: the platform's converter, through iconv.
#include "console/codec.hpp"

#include <iconv.h>

#include <cerrno>

namespace console {

namespace {

// iconv_open reports failure with this value, not with null, which leaves a null state free to
// mean a closed codec.
const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);
const std::size_t ConversionFailed = static_cast<std::size_t>(-1);

}  // namespace

Codec::~Codec() noexcept { CloseCodec(*this); }

bool OpenCodec(Codec& codec, const char* to, const char* from) {
  // Closing first releases a converter still held, and leaves the state null if the open below
  // fails.
  CloseCodec(codec);
  const iconv_t cd = ::iconv_open(to, from);
  if (cd == NoConverter) return false;
  codec.state = cd;
  return true;
}

void CloseCodec(Codec& codec) {
  if (codec.state == nullptr) return;
  (void)::iconv_close(static_cast<iconv_t>(codec.state));
  // Makes a second close, such as the destructor's after an explicit one, do nothing.
  codec.state = nullptr;
}

// Needs an open codec. The first iconv call resets the shift state, so no call depends on the one
// before.
CodecResult RunCodec(Codec& codec, std::span<const char>& in,
                     std::span<char>& out) {
  const auto cd = static_cast<iconv_t>(codec.state);
  (void)::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // iconv takes its input as char** but only reads it.
  char* from = const_cast<char*>(in.data());
  std::size_t fromLeft = in.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const bool whole =
      ::iconv(cd, &from, &fromLeft, &to, &toLeft) != ConversionFailed;
  const int error = errno;
  in = in.last(fromLeft);
  // Even after a failure both spans keep just what is left: with 3 of 10 bytes unread, in becomes
  // those last 3.
  out = out.last(toLeft);
  if (whole) return CodecResult::Done;
  switch (error) {
  case EINVAL: return CodecResult::Incomplete;
  case E2BIG: return CodecResult::NoRoom;
  default: return CodecResult::Invalid;
  }
}

}  // namespace console
