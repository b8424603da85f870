#pragma once
// Data-view definitions registered by name. Registration converts the definition's texts to GBK and
// parses every expression once, so a bad expression fails at start-up, not at retrieval.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/runtime/dataview/definition.h"
#include "host/runtime/encoded_text.h"

namespace acp {

class CompiledView;  // a definition with its parsed expressions (compiled_view.h)

class Catalog {
  public:
    Catalog();
    ~Catalog();
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    // "" on success, otherwise the error (unknown column, bad expression, duplicate name).
    Utf8 add(ViewDef def);
    // nullptr when no view has this name.
    std::shared_ptr<const CompiledView> find(std::string_view name) const;
    // Every registered name, in byte order.
    std::vector<std::string> names() const;

  private:
    std::unordered_map<std::string, std::shared_ptr<const CompiledView>> views_;
};

}  // namespace acp
