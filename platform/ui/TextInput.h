// Text fields and search bars: text, placeholder, keyboard focus and delegate callbacks.
//
// Promises:
// - One field holds the keyboard focus at a time (the window's). becomeFirstResponder() on a
//   field ends editing in the one that had it; each change of focus posts the keyboard notices
//   kKeyboardWillShow / kKeyboardWillHide on platform::observerCenter(), with the keyboard's
//   final frame readable from ui::window().keyboardFrame().
// - setText() from code fires no callback. The user's typing, through type(), backspace() and
//   pressReturn() (the window and tests call them), asks the delegate whether the change may
//   happen, changes the text, then reports the change.
// - Delegates are held weakly: a delegate that is gone gets no calls.
// - selectAll() (Ctrl+A) selects the whole text while the field holds the focus: the next typing
//   replaces it, Backspace empties it; a change from code or the end of editing drops it.
// Limits:
// - Typing always appends at the end of the text (no caret; the only selection is all of it).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Text.h"
#include "platform/ui/View.h"

namespace ui {

inline constexpr const char* kKeyboardWillShow = "keyboardWillShow";
inline constexpr const char* kKeyboardWillHide = "keyboardWillHide";

// A range of the text in UTF-16 code units, as the platform's delegates count.
struct TextRange {
  size_t location = 0;
  size_t length = 0;
};

class TextInput : public View {
  friend class Window;

 public:
  using View::View;

  const std::string& text() const { return text_; }
  // From code: no callback.
  void setText(std::string text) {
    changeTo(text_, std::move(text));
    changeTo(allSelected_, false);
  }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { changeTo(placeholder_, std::move(placeholder)); }
  Color textColor() const { return textColor_; }
  void setTextColor(Color color) { changeTo(textColor_, color); }
  const Font& font() const { return font_; }
  void setFont(Font font) { changeTo(font_, std::move(font)); }

  // Takes the keyboard focus; false only for a field not owned by a shared_ptr.
  bool becomeFirstResponder();
  // Gives the focus up; false when it did not have it.
  bool resignFirstResponder();
  bool isFirstResponder() const;

  // The user types `text` at the end (a key or a paste); false when the delegate refused it.
  bool type(const std::string& text);
  // The user deletes the last character (or the selected text); false when empty or refused.
  bool backspace();
  // The user selects the whole text; false when the field has no focus or no text.
  bool selectAll();
  bool isAllSelected() const { return allSelected_; }
  // The user presses the return (search) key.
  virtual void pressReturn() = 0;

 protected:
  virtual bool shouldChange(TextRange range, const std::string& replacement) { return true; }
  virtual void didChange() = 0;
  virtual void didBeginEditing() = 0;
  virtual void didEndEditing() = 0;

 private:
  // The user replaces the text from byte `keepBytes` on by `replacement`.
  bool replaceTail(size_t keepBytes, const std::string& replacement);

  std::string text_;
  std::string placeholder_;
  bool allSelected_ = false;
  Color textColor_ = Color::black();
  Font font_;
};

class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  // May the user replace `range` (UTF-16 units) by `replacement`?
  virtual bool textFieldShouldChangeCharacters(TextField& field, TextRange range,
                                               const std::string& replacement) {
    return true;
  }
  // The user changed the text.
  virtual void textFieldDidChange(TextField& field) {}
  virtual bool textFieldShouldReturn(TextField& field) { return true; }
  virtual void textFieldDidBeginEditing(TextField& field) {}
  virtual void textFieldDidEndEditing(TextField& field) {}
};

class TextField : public TextInput {
 public:
  using TextInput::TextInput;
  ViewKind kind() const override { return ViewKind::TextField; }

  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure) { changeTo(secure_, secure); }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { changeTo(alignment_, alignment); }

  void pressReturn() override;

 protected:
  bool shouldChange(TextRange range, const std::string& replacement) override;
  void didChange() override;
  void didBeginEditing() override;
  void didEndEditing() override;

 private:
  std::weak_ptr<TextFieldDelegate> delegate_;
  bool secure_ = false;
  TextAlignment alignment_ = TextAlignment::Left;
};

class SearchBar;

class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  // The user changed the text (typing, deleting).
  virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) {}
  virtual void searchBarSearchButtonClicked(SearchBar& bar) {}
  virtual void searchBarTextDidBeginEditing(SearchBar& bar) {}
  virtual void searchBarTextDidEndEditing(SearchBar& bar) {}
};

class SearchBar : public TextInput {
 public:
  using TextInput::TextInput;
  ViewKind kind() const override { return ViewKind::SearchBar; }

  void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

  void pressReturn() override;
  // The user taps the clear button: the text empties and the change is reported.
  void userClear();

 protected:
  void didChange() override;
  void didBeginEditing() override;
  void didEndEditing() override;

 private:
  std::weak_ptr<SearchBarDelegate> delegate_;
};

}  // namespace ui
