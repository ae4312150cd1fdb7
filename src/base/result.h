// One result type for every operation that can fail: the value, or why it failed as data. The sentence a merchant
// reads is made where the failure is shown (failuretext gives the plain one).
#pragma once

#include <QString>
#include <tl/expected.hpp>

enum class FailureKind {
    Missing,     // the path does not exist
    IsFolder,    // a folder stands at the path
    NotRegular,  // a pipe, a device or another non-regular file stands at the path
    ReadFailed,  // the system refused the read
    WriteFailed, // the system refused the write
    TooLong,     // more than the program keeps (a line, a file)
    ReadOnly,    // the shop is open read-only
    Changed,     // the file changed on disk since this run read or wrote it
    Cancelled,   // the merchant cancelled
    Invalid,     // the input is not what the operation takes
    NotFound,    // nothing of that name
};

struct Failure
{
    FailureKind kind = FailureKind::WriteFailed;
    QString path;   // the file it concerns, when there is one
    QString reason; // the system's reason or the detail, in words
};

template <typename T = void> using Result = tl::expected<T, Failure>;

inline tl::unexpected<Failure> fail(FailureKind kind, const QString &path = {}, const QString &reason = {})
{
    return tl::unexpected<Failure>(Failure{kind, path, reason});
}

// What went wrong, in one sentence of its kind.
inline QString failurekindtext(FailureKind kind)
{
    QString text;
    switch (kind) {
    case FailureKind::Missing:
        text = QStringLiteral("The file does not exist.");
        break;
    case FailureKind::IsFolder:
        text = QStringLiteral("A folder stands at this path.");
        break;
    case FailureKind::NotRegular:
        text = QStringLiteral("This is not a regular file.");
        break;
    case FailureKind::ReadFailed:
        text = QStringLiteral("The file could not be read.");
        break;
    case FailureKind::WriteFailed:
        text = QStringLiteral("The file could not be written.");
        break;
    case FailureKind::TooLong:
        text = QStringLiteral("The file holds more than Tradewick keeps.");
        break;
    case FailureKind::ReadOnly:
        text = QStringLiteral("The shop is open read-only.");
        break;
    case FailureKind::Changed:
        text = QStringLiteral("The file changed on disk.");
        break;
    case FailureKind::Cancelled:
        text = QStringLiteral("Cancelled.");
        break;
    case FailureKind::Invalid:
        text = QStringLiteral("The input is not valid.");
        break;
    case FailureKind::NotFound:
        text = QStringLiteral("Nothing of that name was found.");
        break;
    }
    return text;
}

// The plain sentence for a failure: what went wrong, then the system's reason when there is one.
inline QString failuretext(const Failure &failure)
{
    const QString text = failurekindtext(failure.kind);
    return failure.reason.isEmpty() ? text : text + QLatin1Char(' ') + failure.reason;
}

// The reason alone, for a message that already says what went wrong: the system's words, else the kind's sentence.
inline QString failurereason(const Failure &failure)
{
    return failure.reason.isEmpty() ? failurekindtext(failure.kind) : failure.reason;
}

// The detail under a message whose first line is fixed: the file (the failure's own unless one is given), then why.
inline QString failuredetail(const Failure &failure, const QString &path = QString())
{
    const QString file = path.isEmpty() ? failure.path : path;
    return file.isEmpty() ? failurereason(failure) : file + QLatin1Char('\n') + failurereason(failure);
}
