/*
 * Renders a RadioEnd as text: the disk's shown name, the model and serial with non-text bytes
 * escaped, and a result that is the request's add result, a word for how the read ended, or the
 * described verdict on an unusable disk. LineOf joins these into one line.
 */
#include "radioimport/RadioEnd.h"

#include <QStringList>
#include <span>

#include "files/FileName.h"
#include "request/AddResultText.h"
#include "text/EscapedBytes.h"

namespace tarnwick {
namespace {

// A disk's path as every window and the tool show it: bytes that are not text as \xNN.
QString NameOf(const std::string& path) {
    return ShownName(QByteArray::fromStdString(path));
}

QString ResultText(const RadioEnd& end) {
    if (const auto* added = std::get_if<Request::AddResult>(&end.result))
        return AddResultText(*added);
    // With no AddResult, no serial reached the request, so how the read ended is said instead.
    switch (std::get<RadioOutcome::End>(end.result)) {
        case RadioOutcome::End::SerialRead:
            return QStringLiteral("read");
        case RadioOutcome::End::NotAccepted:
            return QStringLiteral("model not accepted");
        case RadioOutcome::End::NoAnswer:
            return QStringLiteral("did not answer");
        case RadioOutcome::End::Disconnected:
            return QStringLiteral("disconnected");
        case RadioOutcome::End::BeingRead:
            return QStringLiteral("busy: being read");
        // Both fall through to the verdict that made the disk unusable.
        case RadioOutcome::End::NotOpened:
        case RadioOutcome::End::Changed:
            break;
    }
    return QString::fromStdString(DescribeVerdict(end.unusable));
}

}  // namespace

RadioEndText TextOf(const RadioEnd& end) {
    return {NameOf(end.disk),
            EscapedBytes(std::span(reinterpret_cast<const std::uint8_t*>(end.model.data()),
                                   end.model.size())),
            end.serial ? EscapedBytes(end.serial->bytes()) : QString(), ResultText(end)};
}

QString LineOf(const RadioEnd& end) {
    const RadioEndText shown = TextOf(end);
    QStringList said{shown.model, shown.serial};
    // A missing model or serial is an empty string and is dropped, so that no stray space or comma
    // is left; with neither, the line is just "DISK: RESULT".
    said.removeAll(QString());
    QString line = shown.disk + QStringLiteral(": ");
    if (!said.isEmpty()) line += said.join(QLatin1Char(' ')) + QStringLiteral(", ");
    return line + shown.result;
}

}  // namespace tarnwick
