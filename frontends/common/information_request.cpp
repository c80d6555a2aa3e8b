/*
 * Recognises a command line that only asks for help or the version and writes the answer.
 * AnswerInformationRequest gives an exit status when it answered or failed to, and no value when
 * the program should run.
 */
#include "frontends/common/information_request.h"

namespace app {
namespace {

// The port's version, the project's own (CMakeLists.txt).
constexpr std::string_view kVersion = KEL_VERSION;

}  // namespace

InformationRequest InformationRequestOf(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return InformationRequest::None;
  const std::string& only = arguments.front();
  if (only == "--help" || only == "-h") return InformationRequest::Help;
  if (only == "--version") return InformationRequest::Version;
  return InformationRequest::None;
}

std::optional<int> AnswerInformationRequest(const std::vector<std::string>& arguments, std::string_view name,
                                            std::string_view usage, std::FILE* out, std::FILE* errors) {
  std::string answer;
  switch (InformationRequestOf(arguments)) {
    case InformationRequest::None:
      return std::nullopt;
    case InformationRequest::Help:
      answer = usage;
      break;
    case InformationRequest::Version:
      answer = std::string(name) + ' ' + std::string(kVersion) + '\n';
      break;
  }
  // fwrite may only fill the stream's buffer, so the flush is what brings out a failure such as a
  // full disk before success is reported.
  if (std::fwrite(answer.data(), 1, answer.size(), out) == answer.size() && std::fflush(out) == 0) return 0;
  // A string_view need not end in a null, hence the explicit length.
  std::fprintf(errors, "%.*s: cannot write to standard output\n", static_cast<int>(name.size()), name.data());
  return 1;
}

}  // namespace app
