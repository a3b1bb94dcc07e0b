#include "platform/windows/X11CompoundText.h"

#include "platform/windows/Utf8.h"

#include <iconv.h>

#include <map>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kControlSequence = 0x9B;

// What a half of the code table holds at a time.
struct Charset {
  enum Kind { kAscii, kJisRoman, kLatin1, kKatakana, kSingleByte, kDoubleByte, kUnknown } kind;
  const char* iconvName = nullptr;  // for kSingleByte and kDoubleByte
  const char* prefix = "";          // put before each double-byte character
  int width = 1;                    // bytes per character
};

// The 96-character sets of ISO 8859, by the final byte of "ESC - F".
Charset NinetySixSet(unsigned char final) {
  static const std::map<unsigned char, const char*> names = {
      {'B', "ISO-8859-2"},  {'C', "ISO-8859-3"},  {'D', "ISO-8859-4"},  {'F', "ISO-8859-7"},
      {'G', "ISO-8859-6"},  {'H', "ISO-8859-8"},  {'L', "ISO-8859-5"},  {'M', "ISO-8859-9"},
      {'T', "TIS-620"},     {'V', "ISO-8859-10"}, {'Y', "ISO-8859-13"}, {'_', "ISO-8859-14"},
      {'b', "ISO-8859-15"}, {'f', "ISO-8859-16"}};
  if (final == 'A') return {Charset::kLatin1};
  const auto it = names.find(final);
  if (it == names.end()) return {Charset::kUnknown};
  return {Charset::kSingleByte, it->second};
}

// The 94-character sets, by the final byte of "ESC ( F" or "ESC ) F".
Charset NinetyFourSet(unsigned char final) {
  switch (final) {
    case 'B': return {Charset::kAscii};
    case 'J': return {Charset::kJisRoman};
    case 'I': return {Charset::kKatakana};
    default: return {Charset::kUnknown};
  }
}

// The two-byte sets, by the final byte of "ESC $ ( F" or "ESC $ ) F", read
// through the EUC encoding that carries each with the high bits set.
Charset DoubleByteSet(unsigned char final) {
  switch (final) {
    case 'A': return {Charset::kDoubleByte, "EUC-CN", "", 2};
    case '@':
    case 'B': return {Charset::kDoubleByte, "EUC-JP", "", 2};
    case 'C': return {Charset::kDoubleByte, "EUC-KR", "", 2};
    case 'D': return {Charset::kDoubleByte, "EUC-JP", "\x8F", 2};
    default: return {Charset::kUnknown, nullptr, "", 2};
  }
}

class Decoder {
 public:
  explicit Decoder(std::string_view text) : text_(text) {}
  ~Decoder() {
    for (auto& [name, converter] : converters_) {
      if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    }
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  std::string Run() {
    while (at_ < text_.size()) {
      const unsigned char byte = Byte(at_);
      if (byte == kEscape) {
        Escape();
      } else if (byte == kControlSequence) {
        ++at_;
        SkipControlSequence();
      } else if (byte == '\t' || byte == '\n' || byte == ' ') {
        out_.push_back(static_cast<char>(byte));
        ++at_;
      } else if (byte > 0x20 && byte < 0x7F) {
        Character(left_, 0x00);
      } else if (byte >= 0xA0) {
        Character(right_, 0x80);
      } else {
        ++at_;  // other controls have no place in the encoding
      }
    }
    return out_;
  }

 private:
  unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(text_[i]); }
  bool Has(std::size_t count) const { return at_ + count <= text_.size(); }

  void Escape() {
    if (!Has(2)) {
      at_ = text_.size();
      return;
    }
    const unsigned char kind = Byte(at_ + 1);
    if (kind == '[') {
      at_ += 2;
      SkipControlSequence();
    } else if ((kind == '(' || kind == ')' || kind == '-') && Has(3)) {
      const unsigned char final = Byte(at_ + 2);
      if (kind == '(') left_ = NinetyFourSet(final);
      if (kind == ')') right_ = NinetyFourSet(final);
      if (kind == '-') right_ = NinetySixSet(final);
      at_ += 3;
    } else if (kind == '$' && Has(3)) {
      const unsigned char next = Byte(at_ + 2);
      if ((next == '(' || next == ')') && Has(4)) {
        (next == '(' ? left_ : right_) = DoubleByteSet(Byte(at_ + 3));
        at_ += 4;
      } else {
        left_ = DoubleByteSet(next);  // the short form, for G0
        at_ += 3;
      }
    } else if (kind == '%' && Has(3) && Byte(at_ + 2) == 'G') {
      Utf8Segment();
    } else if (kind == '%' && Has(4) && Byte(at_ + 2) == '/') {
      ExtendedSegment();
    } else {
      // An escape sequence this decoder does not know: its intermediate bytes and final byte.
      at_ += 1;
      while (at_ < text_.size() && Byte(at_) >= 0x20 && Byte(at_) <= 0x2F) ++at_;
      if (at_ < text_.size()) ++at_;
    }
  }

  void SkipControlSequence() {
    // Direction changes (CSI 1 ], CSI 2 ], CSI ]) only: nothing to show.
    while (at_ < text_.size() && !(Byte(at_) >= 0x40 && Byte(at_) <= 0x7E)) ++at_;
    if (at_ < text_.size()) ++at_;
  }

  // ESC % G, UTF-8, up to ESC % @.
  void Utf8Segment() {
    at_ += 3;
    const std::size_t end = text_.find("\x1B%@", at_);
    const std::string_view segment =
        text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
    std::string again;
    for (char32_t c : DecodeUtf8(segment)) AppendUtf8(again, c);
    // Malformed bytes would come back as Latin-1 characters.
    if (again == segment) {
      out_ += again;
    } else {
      AppendUtf8(out_, kReplacement);
    }
    at_ = end == std::string_view::npos ? text_.size() : end + 3;
  }

  // ESC % / F M L name STX bytes: M and L give the length of what follows them.
  void ExtendedSegment() {
    if (!Has(6)) {
      at_ = text_.size();
      return;
    }
    const std::size_t length =
        static_cast<std::size_t>(Byte(at_ + 4) & 0x7F) * 128 + (Byte(at_ + 5) & 0x7F);
    const std::size_t begin = at_ + 6;
    const std::size_t end = std::min(text_.size(), begin + length);
    at_ = end;
    const std::string_view body = text_.substr(begin, end - begin);
    const std::size_t stx = body.find('\x02');
    if (stx == std::string_view::npos) {
      AppendUtf8(out_, kReplacement);
      return;
    }
    std::string name(body.substr(0, stx));
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "-0") == 0) name.resize(name.size() - 2);
    if (!Convert(name.c_str(), body.substr(stx + 1))) AppendUtf8(out_, kReplacement);
  }

  void Character(const Charset& set, unsigned char high) {
    const unsigned char byte = Byte(at_);
    switch (set.kind) {
      case Charset::kAscii:
        AppendUtf8(out_, byte & 0x7F);
        break;
      case Charset::kJisRoman: {
        const unsigned char c = byte & 0x7F;
        AppendUtf8(out_, c == 0x5C ? U'¥' : c == 0x7E ? U'‾' : c);
        break;
      }
      case Charset::kLatin1:
        AppendUtf8(out_, byte | high);
        break;
      case Charset::kKatakana: {
        const unsigned char c = byte | 0x80;
        AppendUtf8(out_, c >= 0xA1 && c <= 0xDF ? 0xFF61 + (c - 0xA1) : kReplacement);
        break;
      }
      case Charset::kSingleByte: {
        const char c = static_cast<char>(byte | 0x80);
        if (!Convert(set.iconvName, std::string_view(&c, 1))) AppendUtf8(out_, kReplacement);
        break;
      }
      case Charset::kDoubleByte:
      case Charset::kUnknown:
        if (set.width == 2) {
          DoubleByte(set);
          return;
        }
        AppendUtf8(out_, kReplacement);
        break;
    }
    ++at_;
  }

  void DoubleByte(const Charset& set) {
    if (!Has(2)) {
      AppendUtf8(out_, kReplacement);
      at_ = text_.size();
      return;
    }
    std::string bytes = set.prefix;
    bytes.push_back(static_cast<char>(Byte(at_) | 0x80));
    bytes.push_back(static_cast<char>(Byte(at_ + 1) | 0x80));
    at_ += 2;
    if (set.kind == Charset::kUnknown || !Convert(set.iconvName, bytes)) {
      AppendUtf8(out_, kReplacement);
    }
  }

  // Appends the bytes of one charset as UTF-8; false, with nothing appended,
  // when iconv cannot read them.
  bool Convert(const char* charset, std::string_view bytes) {
    auto [it, added] = converters_.try_emplace(charset, reinterpret_cast<iconv_t>(-1));
    if (added) it->second = iconv_open("UTF-8", charset);
    if (it->second == reinterpret_cast<iconv_t>(-1)) return false;
    std::string input(bytes);
    std::string output(bytes.size() * 4 + 8, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    iconv(it->second, nullptr, nullptr, nullptr, nullptr);
    if (iconv(it->second, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
      return false;
    }
    out_.append(output.data(), output.size() - outLeft);
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  Charset left_{Charset::kAscii};
  Charset right_{Charset::kLatin1};
  std::map<std::string, iconv_t> converters_;
  std::string out_;
};

}  // namespace

std::string CompoundTextToUtf8(std::string_view text) { return Decoder(text).Run(); }
