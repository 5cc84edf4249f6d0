#pragma once
// A test object that records its destruction, so tests can see exactly what a container freed.
#include <string>
#include <vector>

namespace tsq::test {

class TTrackedObject {
public:
  TTrackedObject(std::string name, std::vector<std::string>& freed) : name_(std::move(name)), freed_(&freed) {}
  ~TTrackedObject() { freed_->push_back(name_); }
  const std::string& Name() const { return name_; }

private:
  std::string name_;
  std::vector<std::string>* freed_;
};

}  // namespace tsq::test
