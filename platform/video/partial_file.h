#pragma once
// A file written under a hidden name beside its destination and renamed into
// place only when complete, so that no reader ever finds half a file under
// the name asked for.

#include <string>

namespace platform::video {

class PartialFile {
 public:
  // Creates the hidden file exclusively (never through a link); false with
  // a message naming the destination when the folder does not allow it, or
  // the destination is a folder. With claim, the destination itself is
  // created first, the same way, so that no other writer takes the name;
  // NameTaken() tells when it existed already.
  bool Create(const std::string& destination, bool claim, std::string& error);
  bool NameTaken() const { return nameTaken_; }
  // Gives the complete file its name; false with a message.
  bool Commit(std::string& error);
  // Removes the partial file, and a claimed name, unless committed.
  ~PartialFile();

  const std::string& Path() const { return partial_; }
  const std::string& Destination() const { return destination_; }

 private:
  std::string destination_;
  std::string partial_;
  bool committed_ = false;
  bool claimed_ = false;
  bool nameTaken_ = false;
};

}  // namespace platform::video
