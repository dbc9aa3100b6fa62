/*
 * Checks a filter condition and rebuilds it as SQL text with placeholders plus a list of values.
 * The whole text is first cut into tokens; a recursive-descent parser then walks them once, from
 * OR down through AND, NOT and brackets to single comparisons. Each level writes its SQL into an
 * output argument and returns false on failure, which ends the parse. Keywords are written anew,
 * operators come from a fixed set, literals become parameters and column names come from the
 * resolver.
 */
#include "text/sqlcondition.h"

#include "common/db/dialect.h"

namespace kvx {

namespace {

enum class Tok { End, Name, String, Number, Op, LParen, RParen, Comma };

// The text of a literal or name is held without its quotes or brackets, so a quoted and a bare
// name look alike to the parser.
struct Token
{
    Tok kind = Tok::End;
    QString text;
};

// A reserved word is refused where an operand is due, and a minus sign after one starts a number.
bool isReserved(const QString &word)
{
    static const QStringList reserved = { QStringLiteral("and"), QStringLiteral("or"),
        QStringLiteral("not"), QStringLiteral("like"), QStringLiteral("in"), QStringLiteral("is"),
        QStringLiteral("null"), QStringLiteral("between") };
    return reserved.contains(word, Qt::CaseInsensitive);
}

// Letters of any script count, so Chinese column names need no brackets.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Good for one run, since tokens, position and parameters are not reset. It keeps references to
// its three arguments, which must outlive it.
class Parser
{
public:
    Parser(const QString &text, const db::Dialect &dialect, const ColumnResolver &resolve)
        : m_text(text)
        , m_dialect(dialect)
        , m_resolve(resolve)
    {
    }

    // The whole text must be used up: a=1 b=2 parses as far as the first comparison and is then
    // refused. Blank text is refused too, because an operand is required.
    Result<BoundCondition> run()
    {
        if (!tokenize())
            return Result<BoundCondition>::failure(m_error);
        BoundCondition out;
        if (!condition(out.sql)
            || !failIfNot(peek().kind == Tok::End, QStringLiteral("unexpected text")))
            return Result<BoundCondition>::failure(m_error);
        out.params = m_params;
        return out;
    }

private:
    bool tokenize()
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_text.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (c == u'\'') {
                QString s;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (m_text.at(i) == u'\'') {
                        // A doubled quote stands for one quote inside the literal: 'it''s' becomes
                        // it's.
                        if (i + 1 < n && m_text.at(i + 1) == u'\'') {
                            s += u'\'';
                            i += 2;
                            continue;
                        }
                        closed = true;
                        ++i;
                        break;
                    }
                    s += m_text.at(i++);
                }
                if (!closed)
                    return fail(QStringLiteral("unterminated text literal"));
                m_tokens.append({ Tok::String, s });
            } else if (c == u'[' || c == u'"') {
                const QChar close = c == u'[' ? QChar(u']') : QChar(u'"');
                // The name ends at the first closing mark; there is no escape for one inside it.
                const qsizetype end = m_text.indexOf(close, i + 1);
                if (end < 0)
                    return fail(QStringLiteral("unterminated name"));
                m_tokens.append({ Tok::Name, m_text.mid(i + 1, end - i - 1) });
                i = end + 1;
            } else if (c.isDigit()
                || (c == u'-' && i + 1 < n && m_text.at(i + 1).isDigit() && !lastIsOperand())) {
                // A minus belongs to the number only where no operand stands before it: a > -5
                // gives -5, while in a -5 the minus is refused as an unsupported character.
                // Several dots pass here; 1.2.3 fails later, when literal converts it.
                qsizetype j = i + 1;
                while (j < n && (m_text.at(j).isDigit() || m_text.at(j) == u'.'))
                    ++j;
                // Stops 12ab from being read as the number 12 followed by a name.
                if (j < n && isNameChar(m_text.at(j)))
                    return fail(QStringLiteral("invalid number"));
                m_tokens.append({ Tok::Number, m_text.mid(i, j - i) });
                i = j;
            } else if (isNameChar(c)) {
                qsizetype j = i;
                while (j < n && isNameChar(m_text.at(j)))
                    ++j;
                m_tokens.append({ Tok::Name, m_text.mid(i, j - i) });
                i = j;
            } else if (c == u'(') {
                m_tokens.append({ Tok::LParen, QStringLiteral("(") });
                ++i;
            } else if (c == u')') {
                m_tokens.append({ Tok::RParen, QStringLiteral(")") });
                ++i;
            } else if (c == u',') {
                m_tokens.append({ Tok::Comma, QStringLiteral(",") });
                ++i;
            } else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
                QString op(c);
                // The two-character form is tried first, so <= is one token and not < followed by
                // =.
                if (i + 1 < n) {
                    const QChar d = m_text.at(i + 1);
                    if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=')
                        || (c == u'!' && d == u'='))
                        op += d;
                }
                // Measured before != is rewritten, so that i moves by what the input holds.
                const qsizetype length = op.size();
                if (op == u"!")
                    return fail(QStringLiteral("unsupported character '!'"));
                if (op == u"!=")
                    op = QStringLiteral("<>");
                m_tokens.append({ Tok::Op, op });
                i += length;
            } else {
                return fail(QStringLiteral("unsupported character '%1'").arg(c));
            }
        }
        return true;
    }

    // After a reserved word a new operand is due, so in between -5 and -3 both signs belong to
    // their numbers.
    bool lastIsOperand() const
    {
        if (m_tokens.isEmpty())
            return false;
        const Token &t = m_tokens.last();
        if (t.kind == Tok::Name)
            return !isReserved(t.text);
        return t.kind == Tok::String || t.kind == Tok::Number || t.kind == Tok::RParen;
    }

    // Past the last token this gives a static End token, so callers can look ahead without
    // checking the position.
    const Token &peek() const
    {
        static const Token end;
        return m_pos < m_tokens.size() ? m_tokens.at(m_pos) : end;
    }
    Token take() { return m_pos < m_tokens.size() ? m_tokens.at(m_pos++) : Token(); }
    bool isKeyword(const QString &word) const
    {
        return peek().kind == Tok::Name && peek().text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const QString &word)
    {
        if (!isKeyword(word))
            return false;
        ++m_pos;
        return true;
    }

    // OR has the lowest precedence. The terms need no added brackets because SQL also binds AND
    // tighter: a=1 or b=2 and c=3 keeps its meaning.
    bool condition(QString &sql)
    {
        QString term;
        if (!conjunction(term))
            return false;
        sql = term;
        while (acceptKeyword(QStringLiteral("or"))) {
            if (!conjunction(term))
                return false;
            sql += QLatin1String(" OR ") + term;
        }
        return true;
    }

    // Stops at the first token that is not AND and leaves it to the caller, be it OR, a closing
    // bracket or the end.
    bool conjunction(QString &sql)
    {
        QString term;
        if (!factor(term))
            return false;
        sql = term;
        while (acceptKeyword(QStringLiteral("and"))) {
            if (!factor(term))
                return false;
            sql += QLatin1String(" AND ") + term;
        }
        return true;
    }

    // Each NOT and each opening bracket comes back through here, so the counter bounds the
    // recursion. A comparison inside 31 brackets passes; inside 32 it would be level 33 and is
    // refused. Failures leave the counter raised, which does no harm as they end the parse.
    bool factor(QString &sql)
    {
        if (++m_depth > 32)
            return fail(QStringLiteral("condition nested too deeply"));
        const bool ok = factorInner(sql);
        --m_depth;
        return ok;
    }

    bool factorInner(QString &sql)
    {
        // NOT covers just the next factor: not a=1 and b=2 negates the first comparison alone.
        if (acceptKeyword(QStringLiteral("not"))) {
            QString inner;
            if (!factor(inner))
                return false;
            sql = QLatin1String("NOT ") + inner;
            return true;
        }
        if (peek().kind == Tok::LParen) {
            ++m_pos;
            QString inner;
            if (!condition(inner))
                return false;
            // condition returns at the first token it cannot use, which has to be the bracket that
            // closes this one.
            if (take().kind != Tok::RParen)
                return fail(QStringLiteral("missing ')'"));
            sql = u'(' + inner + u')';
            return true;
        }
        return predicate(sql);
    }

    // Reads the left operand, then lets the next token choose the form. Either side of an operator
    // may be a column or a value, so 1=1 becomes ? = ?.
    bool predicate(QString &sql)
    {
        QString left;
        if (!operand(left))
            return false;
        if (peek().kind == Tok::Op) {
            const QString op = take().text;
            QString right;
            if (!operand(right))
                return false;
            sql = left + u' ' + op + u' ' + right;
            return true;
        }
        // Here NOT follows the keyword, while for LIKE, BETWEEN and IN it stands in front, hence
        // the second test for it below.
        if (acceptKeyword(QStringLiteral("is"))) {
            const bool negated = acceptKeyword(QStringLiteral("not"));
            if (!acceptKeyword(QStringLiteral("null")))
                return fail(QStringLiteral("expected NULL after IS"));
            sql = left + (negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL"));
            return true;
        }
        const bool negated = acceptKeyword(QStringLiteral("not"));
        const QString notText = negated ? QStringLiteral(" NOT") : QString();
        if (acceptKeyword(QStringLiteral("like"))) {
            QString pattern;
            if (!operand(pattern))
                return false;
            sql = left + notText + QLatin1String(" LIKE ") + pattern;
            return true;
        }
        if (acceptKeyword(QStringLiteral("between"))) {
            QString low;
            QString high;
            if (!operand(low))
                return false;
            // This AND belongs to BETWEEN and is used up here, before conjunction could take it
            // for a joining word.
            if (!acceptKeyword(QStringLiteral("and")))
                return fail(QStringLiteral("expected AND in BETWEEN"));
            if (!operand(high))
                return false;
            sql = left + notText + QLatin1String(" BETWEEN ") + low + QLatin1String(" AND ") + high;
            return true;
        }
        if (acceptKeyword(QStringLiteral("in"))) {
            if (take().kind != Tok::LParen)
                return fail(QStringLiteral("expected '(' after IN"));
            QStringList items;
            // The loop test consumes the comma, so another value must follow: in () and in (1,)
            // are both refused. The list takes values, not columns.
            do {
                QString item;
                if (!literal(item))
                    return false;
                items << item;
            } while (peek().kind == Tok::Comma && (++m_pos, true));
            if (take().kind != Tok::RParen)
                return fail(QStringLiteral("missing ')'"));
            sql = left + notText + QLatin1String(" IN (") + items.join(QLatin1String(", ")) + u')';
            return true;
        }
        return fail(QStringLiteral("expected a comparison"));
    }

    // Adds the value to m_params as its placeholder is written. The SQL is put together from left
    // to right, so the parameters line up with the question marks.
    bool literal(QString &sql)
    {
        const Token t = peek();
        if (t.kind == Tok::String) {
            ++m_pos;
            m_params << t.text;
            sql = QStringLiteral("?");
            return true;
        }
        if (t.kind == Tok::Number) {
            ++m_pos;
            bool ok = false;
            // Whole numbers are bound as integers; 1.5, or a whole number too large for 64 bits,
            // is bound as a double.
            const qlonglong whole = t.text.toLongLong(&ok);
            if (ok) {
                m_params << whole;
            } else {
                const double v = t.text.toDouble(&ok);
                if (!ok)
                    return fail(QStringLiteral("invalid number '%1'").arg(t.text));
                m_params << v;
            }
            sql = QStringLiteral("?");
            return true;
        }
        if (t.kind == Tok::Name) {
            static const QStringList yes = { QStringLiteral("true"), QStringLiteral("yes") };
            static const QStringList no = { QStringLiteral("false"), QStringLiteral("no") };
            if (yes.contains(t.text, Qt::CaseInsensitive)
                || no.contains(t.text, Qt::CaseInsensitive)) {
                ++m_pos;
                m_params << yes.contains(t.text, Qt::CaseInsensitive);
                sql = QStringLiteral("?");
                return true;
            }
        }
        return fail(QStringLiteral("expected a value"));
    }

    // For a name, reserved words are turned away first, then literal gets a try at true, yes,
    // false and no, and what is left is looked up as a column.
    bool operand(QString &sql)
    {
        const Token t = peek();
        if (t.kind != Tok::Name)
            return literal(sql);
        if (isReserved(t.text))
            return fail(QStringLiteral("unexpected '%1'").arg(t.text));
        if (literal(sql))
            return true;
        // literal recorded a failure without moving on. It has to be cleared, since fail keeps the
        // first reason and would hide the ones below.
        m_error.clear();
        ++m_pos;
        if (peek().kind == Tok::LParen)
            return fail(QStringLiteral("functions are not supported: %1").arg(t.text));
        if (!db::Dialect::isSafeName(t.text))
            return fail(QStringLiteral("invalid column name '%1'").arg(t.text));
        // The SQL gets the name the resolver returns, not the spelling typed. With no resolver
        // set, the column is reported as missing.
        const QString real = m_resolve ? m_resolve(t.text) : QString();
        if (real.isEmpty())
            return fail(QStringLiteral("no such column '%1'").arg(t.text));
        sql = m_dialect.ident(real);
        return true;
    }

    // The first reason wins, so the message tells where parsing broke and callers further up
    // cannot replace it.
    bool fail(const QString &reason)
    {
        if (m_error.isEmpty())
            m_error = reason;
        return false;
    }
    bool failIfNot(bool condition, const QString &reason) { return condition || fail(reason); }

    const QString &m_text;
    const db::Dialect &m_dialect;
    const ColumnResolver &m_resolve;
    QList<Token> m_tokens;
    qsizetype m_pos = 0;
    int m_depth = 0;
    QVariantList m_params;
    QString m_error;
};

} // namespace

Result<BoundCondition> ParseCondition(
    const QString &text, const db::Dialect &dialect, const ColumnResolver &resolveColumn)
{
    Parser p(text, dialect, resolveColumn);
    Result<BoundCondition> r = p.run();
    // The full condition is put into the message, as the parser's own reason may name a single
    // token.
    if (!r.ok())
        return Result<BoundCondition>::failure(
            QStringLiteral("condition \"%1\" refused: %2").arg(text, r.error()));
    return r;
}

} // namespace kvx
