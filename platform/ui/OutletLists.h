// The outlets of one of the main screen's objects, listed once as a list macro of field names,
// LIST(X) expanding to X(field) for each:
// - ORB_OUTLET_FUNCTIONS(Class, LIST) defines Class::outletNames() (the names in list order) and
//   Class::isOutletBound(name) (whether that outlet is bound; nothing for a name not listed);
// - ORB_BIND_OUTLETS(LIST), inside a function with a `ui::Scene& scene`, binds every listed field
//   to the scene's view of that name (null when it has none or of another type).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Scene.h"

#define ORB_OUTLET_NAME_(field) #field,
#define ORB_OUTLET_BOUND_(field) \
  if (name == #field) return field != nullptr;
#define ORB_OUTLET_BIND_(field) field = scene.outlet<decltype(field)::element_type>(#field);

#define ORB_OUTLET_FUNCTIONS(Class, LIST)                                   \
  const std::vector<std::string>& Class::outletNames() {                    \
    static const std::vector<std::string> names = {LIST(ORB_OUTLET_NAME_)}; \
    return names;                                                           \
  }                                                                         \
  std::optional<bool> Class::isOutletBound(const std::string& name) const { \
    LIST(ORB_OUTLET_BOUND_)                                                 \
    return std::nullopt;                                                    \
  }

#define ORB_BIND_OUTLETS(LIST) LIST(ORB_OUTLET_BIND_)
