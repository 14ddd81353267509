#include "seriallist/Csv.h"

namespace tarnwick {
namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';  // the delimiter CSV is written with

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Walks a CSV text one record at a time, counting lines.
class CsvScanner {
public:
    CsvScanner(QByteArrayView text, char delimiter) : text_(text), delimiter_(delimiter) {}

    bool atEnd() const { return pos_ >= text_.size(); }

    CsvRecord record() {
        CsvRecord record{line_, {}, false};
        for (;;) {
            QByteArray field;
            if (peek() == kQuote) {
                const qsizetype opening = pos_;
                const int openingLine = line_;
                ++pos_;
                record.malformed = !quoted(field);
                // A quote that never closes would take every later line with it: only the line
                // it opened on is lost.
                if (record.malformed && atEnd()) {
                    pos_ = opening;
                    line_ = openingLine;
                }
            } else {
                const qsizetype start = pos_;
                while (!atEnd() && peek() != delimiter_ && !IsLineEnd(peek())) ++pos_;
                field = text_.sliced(start, pos_ - start).toByteArray();
            }
            record.fields.push_back(std::move(field));
            if (record.malformed) {
                skipLine();
                return record;
            }
            if (peek() != delimiter_) {
                takeLineEnd();
                return record;
            }
            ++pos_;
        }
    }

private:
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    // Consumes one line end at the position, if there is one.
    void takeLineEnd() {
        if (atEnd() || !IsLineEnd(peek())) return;
        if (text_[pos_++] == '\r' && peek() == '\n') ++pos_;
        ++line_;
    }

    void skipLine() {
        while (!atEnd() && !IsLineEnd(peek())) ++pos_;
        takeLineEnd();
    }

    // The rest of a quoted field after its opening quote; false when it does not close, or
    // when anything but the delimiter or a line end follows the closing quote.
    bool quoted(QByteArray& field) {
        while (!atEnd()) {
            const char c = text_[pos_];
            if (c == kQuote) {
                ++pos_;
                if (peek() != kQuote) return atEnd() || peek() == delimiter_ || IsLineEnd(peek());
                field += kQuote;
                ++pos_;
            } else if (IsLineEnd(c)) {
                const qsizetype start = pos_;
                takeLineEnd();
                field += text_.sliced(start, pos_ - start);
            } else {
                field += c;
                ++pos_;
            }
        }
        return false;
    }

    QByteArrayView text_;
    char delimiter_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

}  // namespace

std::vector<CsvRecord> ReadCsv(QByteArrayView text, char delimiter) {
    std::vector<CsvRecord> records;
    CsvScanner scanner(text, delimiter);
    while (!scanner.atEnd()) records.push_back(scanner.record());
    return records;
}

QByteArray CsvField(QByteArrayView field) {
    const bool quote = field.contains(kComma) || field.contains(kQuote) || field.contains('\r') ||
                       field.contains('\n');
    if (!quote) return field.toByteArray();
    QByteArray out;
    out.reserve(field.size() + 2);
    out += kQuote;
    for (const char c : field) {
        if (c == kQuote) out += kQuote;
        out += c;
    }
    out += kQuote;
    return out;
}

}  // namespace tarnwick
