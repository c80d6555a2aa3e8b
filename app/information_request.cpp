/*
 * Answers a lone help or version option on the given streams and gives the exit status, or no
 * value when neither was asked for.
 */
#include "app/information_request.h"

namespace app {
namespace {

// The port's version, the project's own (CMakeLists.txt).
constexpr std::string_view kVersion = KEL_VERSION;

}  // namespace

InformationRequest InformationRequestOf(const std::vector<std::string>& arguments) {
  // An option counts only when it stands alone: "--help" with a second word asks for nothing.
  if (arguments.size() != 1) return InformationRequest::None;
  const std::string& only = arguments.front();
  if (only == "--help" || only == "-h") return InformationRequest::Help;
  if (only == "--version") return InformationRequest::Version;
  return InformationRequest::None;
}

std::optional<int> AnswerInformationRequest(const std::vector<std::string>& arguments, std::string_view name,
                                            std::string_view usage, std::ostream& out, std::ostream& errors) {
  switch (InformationRequestOf(arguments)) {
    case InformationRequest::None:
      return std::nullopt;
    case InformationRequest::Help:
      out << usage;
      break;
    case InformationRequest::Version:
      out << name << ' ' << kVersion << '\n';
      break;
  }
  // The flush pushes buffered text out now, so a failed write gives status 1 here instead of
  // passing unnoticed.
  if (out.flush()) return 0;
  errors << name << ": cannot write to standard output\n";
  return 1;
}

}  // namespace app
