#pragma once

#include <string>

namespace vireon {

// The output text box contract: returns exactly the UTF-16 string last set, carriage
// returns, line feeds and code units of 0x8000 and above included.
class TextHolder {
 public:
  virtual ~TextHolder() = default;
  virtual void SetText(const std::u16string& text) = 0;
  virtual std::u16string Text() const = 0;
};

// A TextHolder that only keeps the text; the window's text box keeps one and shows it.
class MemoryText final : public TextHolder {
 public:
  void SetText(const std::u16string& text) override { text_ = text; }
  std::u16string Text() const override { return text_; }

 private:
  std::u16string text_;
};

// UTF-8 for output; a lone surrogate becomes U+FFFD.
std::string ToUtf8(const std::u16string& text);

// Appends one code point (at most U+10FFFF) to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace vireon
