#pragma once
// A template object: a stored object description copied into the scene on demand.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace ke {

struct TemplateData {
  std::string name;   // template name ("player") or a description of an inline template
  std::string file;   // file it came from, for error messages
  std::string path;   // JSON path of the object inside that file
  nlohmann::json object;
};

class Prefab {
 public:
  Prefab() = default;
  explicit Prefab(std::shared_ptr<const TemplateData> d) : data_(std::move(d)) {}
  bool valid() const { return data_ != nullptr; }
  explicit operator bool() const { return valid(); }
  const TemplateData* get() const { return data_.get(); }
  const TemplateData* operator->() const { return data_.get(); }
  bool operator==(const Prefab& o) const { return data_ == o.data_; }

 private:
  std::shared_ptr<const TemplateData> data_;
};

}  // namespace ke
