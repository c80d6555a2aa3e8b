#pragma once
// An output file for writers that speak std::ostream: every character goes
// to the OutputFile's own buffer, and a flush of the stream writes it out. A
// failed write sets the stream's badbit; OutputFile::Failure says why.

#include <streambuf>

#include "host/output_file.h"

namespace platform {

class OutputFileStreamBuffer final : public std::streambuf {
 public:
  explicit OutputFileStreamBuffer(OutputFile& file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    return file_.Write(std::string_view(&character, 1)) ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return file_.Write(std::string_view(text, static_cast<std::size_t>(count))) ? count : 0;
  }
  int sync() override { return file_.Flush() ? 0 : -1; }

 private:
  OutputFile& file_;
};

}  // namespace platform
