#pragma once
#include <string>

namespace gen {

// Where generated files go. A file whose bytes did not change is left untouched, so that its time
// stamp stays and later build steps need not run again.
class Output {
 public:
  explicit Output(std::string root) : root_(std::move(root)) {}
  void Write(const std::string& relative, const std::string& bytes);
  const std::string& root() const { return root_; }
  int written() const { return written_; }

 private:
  std::string root_;
  int written_ = 0;
};

}  // namespace gen
