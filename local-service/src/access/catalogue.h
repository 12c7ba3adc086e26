#pragma once
#include <span>
#include <string>

// The permissions a template can grant, by scope. Keys are unique across both scopes.
namespace quenby::access {

struct Permission {
  const char* id;
  const char* category;
  const char* name;
  const char* description;
};

enum class Scope { Project, Organisation };

std::span<const Permission> catalogue(Scope scope);
const Permission* find_permission(const std::string& id);

}  // namespace quenby::access
