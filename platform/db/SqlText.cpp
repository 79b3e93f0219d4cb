/*
 * Rewrites a statement in one left-to-right pass. Scanner keeps a single cursor, i; Run looks at
 * the character under it and hands each construct to a handler that writes its text and leaves the
 * cursor just behind it. With no output string the same pass merely gathers parameter names, so
 * ParseParamNames lists them in the order in which TranslateSql numbers them. The one thing
 * remembered between words is lastWord, needed to recognise CREATE followed by TABLE.
 */
#include "platform/db/SqlText.h"

namespace korvadb {
namespace {

bool IsIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#'); }
// Unlike an identifier, a parameter name stops at '$': ":A$B" yields the parameter A and leaves
// "$B" in the text.
bool IsParamChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#'); }

// One pass over the statement. Emits the translated text when `out` is given
// and collects the distinct parameter names in `names`.
class Scanner {
public:
    Scanner(const QString &sql, QString *out, QStringList &names) : s(sql), n(sql.size()), out(out), names(names) {}

    // The order of the tests matters: literals, quoted names, comments and dollar quotes are
    // consumed before a colon or a word is looked for, so '10:30' yields no parameter. Each
    // handler has to move i forward, or the loop would not end.
    void Run()
    {
        while (i < n) {
            const QChar c = s[i];
            if (c == QLatin1Char('\'')) { CopyQuoted(QLatin1Char('\'')); continue; }
            if (c == QLatin1Char('"')) { QuotedIdentifier(); continue; }
            if (c == QLatin1Char('-') && At(i + 1) == QLatin1Char('-')) { CopyUntilNewline(); continue; }
            if (c == QLatin1Char('/') && At(i + 1) == QLatin1Char('*')) { CopyBlockComment(); continue; }
            if (c == QLatin1Char('$') && DollarQuote()) continue;
            if (c == QLatin1Char(':')) { Colon(); continue; }
            // The look back keeps a letter inside a number from starting a word: in 1e5 the 'e'
            // follows a digit and is copied as it stands.
            if (IsIdentStart(c) && (i == 0 || !IsIdentChar(s[i - 1]))) { Identifier(); continue; }
            Emit(c);
            ++i;
        }
    }

private:
    // Held by reference, as is names: both must outlive the scanner.
    const QString &s;
    const qsizetype n;
    QString *out;
    QStringList &names;
    qsizetype i = 0;
    QString lastWord;   // previous significant word, upper case

    // Past the end this gives a null character, which matches none of the characters tested for,
    // so look-ahead needs no bounds check.
    QChar At(qsizetype k) const { return k < n ? s[k] : QChar(); }
    void Emit(QChar c) { if (out) out->append(c); }
    void Emit(const QString &t) { if (out) out->append(t); }
    void Copy(qsizetype from, qsizetype to) { if (out) out->append(QStringView(s).mid(from, to - from)); }

    void CopyQuoted(QChar q)
    {
        const qsizetype start = i++;
        while (i < n) {
            if (s[i] == q) {
                // A doubled quote belongs to the literal: 'it''s' is copied as one piece. A
                // literal left open runs to the end of the statement.
                if (At(i + 1) == q) { i += 2; continue; }
                ++i;
                break;
            }
            ++i;
        }
        Copy(start, i);
        lastWord.clear();
    }

    void QuotedIdentifier()
    {
        const qsizetype start = i++;
        QString body;
        while (i < n) {
            if (s[i] == QLatin1Char('"')) {
                if (At(i + 1) == QLatin1Char('"')) { body += QLatin1Char('"'); i += 2; continue; }
                ++i;
                break;
            }
            body += s[i++];
        }
        bool hasLetter = false, hasLower = false;
        for (QChar ch : body) {
            if (ch.isLetter()) hasLetter = true;
            if (ch.isLower()) hasLower = true;
        }
        // Mixed-case names such as "Nome" keep their spelling, and so do names without letters,
        // such as "123".
        if (hasLetter && !hasLower) {
            // Oracle folds names to upper case, PostgreSQL to lower case: an
            // alias quoted in upper case names the column PostgreSQL created.
            QString t = body.toLower();
            // The body was collected with doubled quotes reduced to one, so they are doubled again
            // before it is quoted.
            t.replace(QLatin1String("\""), QLatin1String("\"\""));
            Emit(QLatin1Char('"') + t + QLatin1Char('"'));
        } else {
            Copy(start, i);
        }
        lastWord.clear();
    }

    void CopyUntilNewline()
    {
        const qsizetype start = i;
        while (i < n && s[i] != QLatin1Char('\n')) ++i;
        // The line break itself is left for Run to emit.
        Copy(start, i);
    }

    void CopyBlockComment()
    {
        const qsizetype start = i;
        i += 2;
        while (i < n && !(s[i] == QLatin1Char('*') && At(i + 1) == QLatin1Char('/'))) ++i;
        // Steps over the closing mark; the limit matters for a comment left open, where i has
        // already reached the end.
        i = qMin(n, i + 2);
        Copy(start, i);
    }

    // Returns false without moving i when no dollar quote starts here, and Run then emits the '$'
    // as an ordinary character.
    bool DollarQuote()
    {
        // $$...$$ or $tag$...$tag$ (bodies of server blocks are left alone).
        if (i > 0 && IsIdentChar(s[i - 1])) return false;
        qsizetype k = i + 1;
        if (k < n && IsIdentStart(s[k])) {
            while (k < n && (s[k].isLetterOrNumber() || s[k] == QLatin1Char('_'))) ++k;
        }
        // A positional $1 ends here: a tag cannot start with a digit, so the '1' stands where the
        // second '$' would have to be.
        if (k >= n || s[k] != QLatin1Char('$')) return false;
        const QString tag = s.mid(i, k - i + 1);
        const qsizetype end = s.indexOf(tag, k + 1);
        // Without a closing tag the rest of the statement counts as the body.
        const qsizetype stop = end < 0 ? n : end + tag.size();
        Copy(i, stop);
        i = stop;
        lastWord.clear();
        return true;
    }

    void Colon()
    {
        if (At(i + 1) == QLatin1Char(':')) {   // a cast, or a switched-off parameter
            Emit(QStringLiteral("::"));
            // The word after the double colon is copied here, so it reaches neither Identifier nor
            // the parameter list.
            i += 2;
            while (i < n && IsParamChar(s[i])) Emit(s[i++]);
            return;
        }
        QString name;
        qsizetype k = i + 1;
        if (At(k) == QLatin1Char('"')) {
            const qsizetype close = s.indexOf(QLatin1Char('"'), k + 1);
            if (close > k + 1) { name = s.mid(k + 1, close - k - 1); k = close + 1; }
        } else {
            while (k < n && IsParamChar(s[k])) ++k;
            name = s.mid(i + 1, k - i - 1);
        }
        // A colon with no name behind it, as in ":=", is plain text.
        if (name.isEmpty()) { Emit(s[i++]); return; }
        qsizetype index = -1;
        for (qsizetype p = 0; p < names.size(); ++p)
            if (names[p].compare(name, Qt::CaseInsensitive) == 0) { index = p; break; }
        if (index < 0) { names.append(name); index = names.size() - 1; }
        // Numbers follow first use: ":A, :B, :a" becomes "$1, $2, $1" with names A and B.
        Emit(QLatin1Char('$') + QString::number(index + 1));
        i = k;
        lastWord.clear();
    }

    QString ReadWord(qsizetype &k) const
    {
        const qsizetype start = k;
        while (k < n && IsIdentChar(s[k])) ++k;
        return s.mid(start, k - start);
    }

    void SkipSpace(qsizetype &k) const { while (k < n && s[k].isSpace()) ++k; }

    // Takes a dotted name as a whole, because its meaning depends on the number of parts and on
    // the last one. A blank beside a dot ends the name.
    void Identifier()
    {
        QStringList parts;
        qsizetype k = i;
        parts << ReadWord(k);
        while (k + 1 < n && s[k] == QLatin1Char('.') && IsIdentStart(s[k + 1])) {
            ++k;
            parts << ReadWord(k);
        }
        const QString upperLast = parts.last().toUpper();
        // At least two parts are required, so a plain nextval(...) call already in PostgreSQL form
        // passes through.
        if (parts.size() >= 2 && (upperLast == QLatin1String("NEXTVAL") || upperLast == QLatin1String("CURRVAL"))) {
            const QString seq = QStringList(parts.mid(0, parts.size() - 1)).join(QLatin1Char('.')).toLower();
            Emit(upperLast.toLower() + QStringLiteral("('") + seq + QStringLiteral("')"));
            i = k;
            lastWord.clear();
            return;
        }
        if (parts.size() == 3 && parts[1].startsWith(QLatin1String("PKG_"), Qt::CaseInsensitive)) {
            Emit(TranslateRoutineName(parts.join(QLatin1Char('.'))));
            // A separate index looks for the parenthesis; i resumes at k, so blanks before it are
            // still copied.
            qsizetype j = k;
            SkipSpace(j);
            if (At(j) != QLatin1Char('(')) Emit(QStringLiteral("()"));
            i = k;
            lastWord.clear();
            return;
        }
        if (parts.size() == 1) {
            const QString upper = parts[0].toUpper();
            // CREATE must come directly before TABLE; in CREATE TEMPORARY TABLE the last word is
            // TEMPORARY and nothing is added.
            if (upper == QLatin1String("TABLE") && lastWord == QLatin1String("CREATE") && UnqualifiedTableFollows(k))
                Emit(QStringLiteral("TEMPORARY "));
            lastWord = upper;
        } else {
            lastWord.clear();
        }
        Copy(i, k);
        i = k;
    }

    // Pure look-ahead: k is a copy, and the words read here are scanned again by Run.
    bool UnqualifiedTableFollows(qsizetype k) const
    {
        SkipSpace(k);
        qsizetype j = k;
        QString w = ReadWord(j);
        if (w.compare(QLatin1String("IF"), Qt::CaseInsensitive) == 0) {
            for (int skip = 0; skip < 2; ++skip) { SkipSpace(j); ReadWord(j); }   // NOT EXISTS
            SkipSpace(j);
            k = j;
            w = ReadWord(j);
        }
        if (At(k) == QLatin1Char('"')) {
            const qsizetype close = s.indexOf(QLatin1Char('"'), k + 1);
            if (close < 0) return false;
            j = close + 1;
        } else if (w.isEmpty()) {
            return false;
        }
        // A dot right after the name makes it schema-qualified: "CREATE TABLE app.t" stays
        // permanent, "CREATE TABLE IF NOT EXISTS w (" becomes temporary.
        return At(j) != QLatin1Char('.');
    }
};

} // namespace

QStringList ParseParamNames(const QString &sql)
{
    QStringList names;
    Scanner(sql, nullptr, names).Run();
    return names;
}

TranslatedSql TranslateSql(const QString &sql)
{
    TranslatedSql r;
    QString out;
    out.reserve(sql.size() + 16);
    Scanner(sql, &out, r.params).Run();
    r.text = out.toUtf8();
    return r;
}

// Scanner uses this too, so calls inside statements and stored procedure names are mapped alike.
// Two-part names just lose their capitals: PKG_X.RUN gives pkg_x.run.
QString TranslateRoutineName(const QString &name)
{
    const QStringList parts = name.trimmed().split(QLatin1Char('.'));
    if (parts.size() == 3 && parts[1].startsWith(QLatin1String("PKG_"), Qt::CaseInsensitive))
        return (parts[0] + QLatin1Char('.') + parts[1] + QStringLiteral("__") + parts[2]).toLower();
    return name.trimmed().toLower();
}

} // namespace korvadb
