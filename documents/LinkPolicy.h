// What to do with a link a document holds when the user opens it. A link
// comes from whoever wrote the file, so only pages and mail addresses go to
// the desktop as they are. A file link goes only to a plain document, and only
// after the user has seen which file it is: the desktop's handler would run a
// program, a script or a launcher (.desktop) it is given, so a received
// document could make one click run code.
#pragma once

#include <QString>

class QUrl;

namespace LinkPolicy {

enum class Verdict {
    Open,      // hand it to the desktop
    AskFirst,  // a file: ask with `text`, then hand it over
    Refuse,    // a file that is not to be opened: say `text`
    NotALink,  // a scheme that is never handed over: say `text`
};

struct Decision
{
    Verdict verdict;
    QString text; // the question or the refusal, in Czech
};

// `href` as the document holds it.
Decision judge(const QString &href);

// Whether a scheme is one of those handed to the desktop at all.
bool isKnownScheme(const QUrl &url);

} // namespace LinkPolicy
