// How a screen and each of its objects bind their outlets: the outlets are listed once as a list
// macro of field names, LIST(X) expanding to X(field) for each, and the scene file's view (or
// constraint) of the same name fills each field. A missing view or one of another kind leaves the
// field null, with a console line naming the scene and the outlet (ui::Scene::outlet).
// - ORB_BIND_OUTLETS(LIST), inside a function with a `ui::Scene& scene`, binds every listed field
//   to the scene's view of that name; the field's declared type is the kind the view must have.
// - ORB_OUTLET_FUNCTIONS(Class, LIST) defines Class::outletNames() (the names in list order) and
//   Class::isOutletBound(name) (whether that outlet is bound; nothing for a name not listed).
// - ORB_OUTLET_NAMES(LIST) gives the names as a braced list's elements, and
//   ORB_RETURN_IF_OUTLET_BOUND(LIST), inside a function with a `name`, returns whether the listed
//   outlet of that name is bound: for a screen that adds its objects' outlets to its own.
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
#define ORB_OUTLET_NAMES(LIST) LIST(ORB_OUTLET_NAME_)
#define ORB_RETURN_IF_OUTLET_BOUND(LIST) LIST(ORB_OUTLET_BOUND_)
