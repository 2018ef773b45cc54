#include "platform/ui/TextInput.h"

#include "platform/ui/Window.h"

namespace ui {

// Keyboard focus and user edits for text inputs. The window holds the focused input; every user
// edit goes through replaceTail, which turns a byte cut into a UTF-16 range, asks shouldChange,
// then replaces the tail and reports didChange. TextField and SearchBar route these hooks and the
// return key to their weakly held delegates; SearchBar keeps the base shouldChange, so its edits
// are never refused. Several methods first lock a strong reference to themselves so the input
// stays alive while window or delegate code runs.
bool TextInput::becomeFirstResponder() {
  auto self = sharedAs<TextInput>();
  if (!self) return false;  // not owned by a shared_ptr: cannot be tracked
  window().setFocus(self);
  return true;
}

bool TextInput::resignFirstResponder() {
  if (!isFirstResponder()) return false;
  // Keeps this input alive through clearFocus even if something it sets off releases the last
  // other owner.
  auto self = weak_from_this().lock();
  window().clearFocus();
  return true;
}

bool TextInput::isFirstResponder() const {
  return window().focusedInput().get() == this;
}

bool TextInput::type(const std::string& text) {
  if (text.empty()) return false;
  // With everything selected, typing keeps zero bytes, so the new text replaces the old.
  if (allSelected_) return replaceTail(0, text);
  return replaceTail(text_.size(), text);
}

bool TextInput::backspace() {
  if (allSelected_) return replaceTail(0, "");
  const size_t count = graphemeCount(text_);
  if (count == 0) return false;
  // Keeps the bytes of all clusters but the last: for "a" plus "e" with a combining acute, the
  // prefix of 1 cluster is "a", so three bytes go.
  return replaceTail(graphemePrefix(text_, count - 1).size(), "");
}

bool TextInput::selectAll() {
  if (!isFirstResponder() || text_.empty()) return false;
  allSelected_ = true;
  return true;
}

bool TextInput::replaceTail(size_t keepBytes, const std::string& replacement) {
  auto self = weak_from_this().lock();
  const std::string kept = text_.substr(0, keepBytes);
  // The delegate sees UTF-16 units: for text "a" plus an emoji, deleting the emoji gives location
  // 1, length 3 - 1 = 2.
  const size_t location = utf16Length(kept);
  const TextRange range{location, utf16Length(text_) - location};
  if (!shouldChange(range, replacement)) return false;
  // Cleared only once the change is allowed; a refused edit leaves the selection in place.
  allSelected_ = false;
  text_ = kept + replacement;
  didChange();
  return true;
}

bool TextField::shouldChange(TextRange range, const std::string& replacement) {
  auto d = delegate_.lock();
  // Without a live delegate every change is allowed.
  return !d || d->textFieldShouldChangeCharacters(*this, range, replacement);
}

void TextField::didChange() {
  if (auto d = delegate_.lock()) d->textFieldDidChange(*this);
}

void TextField::didBeginEditing() {
  if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
}

void TextField::didEndEditing() {
  if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
}

void TextField::pressReturn() {
  auto self = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->textFieldShouldReturn(*this);
}

void SearchBar::didChange() {
  if (auto d = delegate_.lock()) d->searchBarTextDidChange(*this, text());
}

void SearchBar::didBeginEditing() {
  if (auto d = delegate_.lock()) d->searchBarTextDidBeginEditing(*this);
}

void SearchBar::didEndEditing() {
  if (auto d = delegate_.lock()) d->searchBarTextDidEndEditing(*this);
}

void SearchBar::pressReturn() {
  auto self = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->searchBarSearchButtonClicked(*this);
}

void SearchBar::userClear() {
  // Clearing an empty bar reports nothing.
  if (text().empty()) return;
  auto self = weak_from_this().lock();
  // setText fires no callback, so the change is reported explicitly next.
  setText("");
  didChange();
}

}  // namespace ui
