// fuzz/memory_file.hpp: an input as a file the file layer opens by name.
//
// One file in memory, rewritten for every input, so that a target reads its
// input through the program's own file layer, as the commands read theirs.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/files.hpp"

namespace fuzz {

// Writes the input to the file in memory and opens it for reading into file.
inline bool OpenAsFile(const std::uint8_t* data, std::size_t size,
                       console::File& file) {
  static const int fd = ::memfd_create("pnt_input", MFD_CLOEXEC);
  static const std::string name = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ::ftruncate(fd, 0) != 0) return false;
  for (std::size_t done = 0; done < size;) {
    const ssize_t n =
        ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return console::OpenFile(file, console::GivenName(name),
                           console::FileMode::Read) == console::FileStatus::Ok;
}

}  // namespace fuzz
