/*
 * Checks the sending steps in one process against a TestHost database. These steps are the
 * fixed-width submission line, reserving a control number in ENVIOS, and moveToHistory.
 * moveToHistory moves a saved declaration's rows from CAB, DET and the F947P tables into their
 * H-prefixed history tables under a new correl. Each test saves a declaration, reserves through
 * the private reserve helper, takes a declarationStamp and only then moves, passing the stamp so
 * the move can refuse a declaration changed since. Other tests cover rollback on a failing
 * statement, changes committed by a second connection, and how control numbers are numbered and
 * refused.
 */
#include "integrity.h"
#include "largedeclaration.h"
#include "sampledeclaration.h"
#include "sending.h"
#include "sendregister.h"
#include "tabledefs.h"
#include "testhost.h"
#include "testregistry.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace sample;

class TestSending : public QObject {
    Q_OBJECT
private slots:
    void commandLineHasFixedPositions()
    {
        // The line is built from the declaration and a control number, and each QCOMPARE below
        // pins one field at a fixed offset: 2 + 15 + 4 + 6 + 1 + 8 = 36 characters.
        const QString line = integrator::submissionCommandLine({Ruc, Period::fromStored(SamplePeriod)},
                                                               QStringLiteral("12345678"));
        QCOMPARE(line.size(), 36);
        QCOMPARE(line.mid(0, 2), QStringLiteral("06"));
        // The declarant field is 15 wide and here holds Ruc plus four spaces, so this check holds
        // only while Ruc is 11 characters long.
        QCOMPARE(line.mid(2, 15), Ruc + QStringLiteral("    "));
        QCOMPARE(line.mid(17, 4), QStringLiteral("0947"));
        QCOMPARE(line.mid(21, 6), SamplePeriod);
        // A single character between the period and the control number, whatever SubmissionTag
        // holds.
        QCOMPARE(line.mid(27, 1), integrator::SubmissionTag);
        QCOMPARE(line.mid(28, 8), QStringLiteral("12345678"));
    }

    void sendingMovesTheDeclarationAndKeepsSendingsApart()
    {
        TestHost host;
        HostDatabase& db = host.db();
        const integrator::Declaration declaration{Ruc, Period::fromStored(SamplePeriod)};
        saveDeclaration(db, {{QStringLiteral("401"), QStringLiteral("10")},
                             {QStringLiteral("410"), QStringLiteral("10")}});
        // The first reservation in an empty register gets 10000001, and the move gives this
        // period's first sending correl 001.
        const QString control = reserve(db, declaration);
        QCOMPARE(control, QStringLiteral("10000001"));
        QCOMPARE(integrator::moveToHistory(db, declaration, control, QDate(2005, 7, 2),
                                           integrator::declarationStamp(db, declaration)),
                 QStringLiteral("001"));
        // After the move the register row is marked E and carries the sending's correl, so estado
        // || correl reads E001.
        QCOMPARE(db.scalar(QStringLiteral("SELECT estado || correl FROM ENVIOS WHERE control = ?"), {control})
                     .toString(),
                 QStringLiteral("E001"));

        // All six working tables are emptied. DET held one row per saved box, so HDET gets exactly
        // two rows, and each F947P history table gets one row tagged with correl 001.
        for (const char* table : {"CAB", "DET", "F947PCAB", "F947PDET", "F947PDETVC", "F947PDETCP"})
            QCOMPARE(count(db, QLatin1String(table)), 0);
        QCOMPARE(count(db, QStringLiteral("HDET")), 2);
        for (const char* table : {"HF947PCAB", "HF947PDET", "HF947PDETVC", "HF947PDETCP"})
            QCOMPARE(count(db, QLatin1String(table), QStringLiteral(" WHERE correl = '001'")), 1);

        // Only the first HCAB row is read. Its named columns are copied into a map so the
        // integrity code can be recomputed from the stored values.
        QSqlQuery header = db.run(QStringLiteral("SELECT * FROM HCAB"));
        QVERIFY(header.next());
        QVariantMap stored;
        for (const char* column :
             {"tip_doc_d", "doc_id_d", "periodo", "formulario", "correl", "rectifica", "fec_pro", "bcolibrad",
              "nrocheque", "cheque", "efectivo", "estado", "norden", "fec_env", "control", "cNumero"})
            stored.insert(QLatin1String(column), header.value(QLatin1String(column)));
        // In history the header's estado is 1, fec_env is the sending date passed to moveToHistory
        // in ISO form, and efectivo keeps the saved value.
        QCOMPARE(stored.value(QStringLiteral("estado")).toInt(), 1);
        QCOMPARE(stored.value(QStringLiteral("control")).toString(), control);
        QCOMPARE(stored.value(QStringLiteral("fec_env")).toString(), QStringLiteral("2005-07-02"));
        QCOMPARE(stored.value(QStringLiteral("efectivo")).toString(), QStringLiteral("10"));
        // No order number yet: an empty text, not a null.
        QVERIFY(!stored.value(QStringLiteral("norden")).isNull());
        QCOMPARE(stored.value(QStringLiteral("norden")).toString(), QString());
        // cNumero must equal CodigoControl over this very row with the number 6. The code is
        // therefore computed from the row as stored, after control, fec_env and correl were set.
        QCOMPARE(stored.value(QStringLiteral("cNumero")).toString(),
                 CodigoControl(db, QStringLiteral("HCAB"), stored, 6));
        // The header query is finished before the next query runs on the same connection.
        header.finish();
        // Every history row carries its own integrity code, with the sending's correl in it.
        QSqlQuery voucher = db.run(QStringLiteral("SELECT * FROM HF947PDETCP"));
        QVERIFY(voucher.next());
        QVariantMap voucherRow;
        // Every column goes into the map, so CodigoControl sees the whole voucher row. This table
        // is checked with 10 where HCAB used 6.
        for (int i = 0; i < voucher.record().count(); ++i)
            voucherRow.insert(voucher.record().fieldName(i), voucher.value(i));
        voucher.finish();
        QCOMPARE(voucherRow.value(QStringLiteral("cnumero")).toString(),
                 CodigoControl(db, QStringLiteral("HF947PDETCP"), voucherRow, 10));
        // The voucher amount comes from the saved declaration and is carried over by the move
        // unchanged.
        QCOMPARE(voucherRow.value(QStringLiteral("mto_detcp")).toString(), QStringLiteral("1000.00"));

        // A rectifying declaration of the same period is saved and sent again.
        saveDeclaration(db, {{QStringLiteral("401"), QStringLiteral("11")},
                             {QStringLiteral("410"), QStringLiteral("10")}});
        // The register keeps the first sending, so the second reservation gets 10000002 and the
        // move gives correl 002. History then holds both sendings side by side, told apart by
        // correl, with box 401 at 10 and at 11.
        const QString second = reserve(db, declaration);
        QCOMPARE(second, QStringLiteral("10000002"));
        QCOMPARE(integrator::moveToHistory(db, declaration, second, QDate(2005, 7, 3),
                                           integrator::declarationStamp(db, declaration)),
                 QStringLiteral("002"));
        QCOMPARE(count(db, QStringLiteral("HCAB")), 2);
        QCOMPARE(count(db, QStringLiteral("HF947PDETCP")), 2);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT i_valor FROM HDET WHERE correl = '001' AND casilla = '401'"))
                .toString(),
            QStringLiteral("10"));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT i_valor FROM HDET WHERE correl = '002' AND casilla = '401'"))
                .toString(),
            QStringLiteral("11"));
    }

    /// The move copies set-wise: each history row holds its saved row's values and the
    /// integrity code computed, row by row, from the history row itself.
    void historyRowsAreTheSavedRowsWithTheirOwnCodes()
    {
        TestHost host;
        HostDatabase& db = host.db();
        // With vouchers set to 60 the declaration is large, so the set-wise copy is checked over
        // many rows rather than one per table.
        LargeDeclaration large;
        large.ruc = Ruc;
        large.periodo = SamplePeriod;
        large.vouchers = 60;
        large.store(db);
        const integrator::Declaration declaration{Ruc, Period::fromStored(SamplePeriod)};
        // Each working table paired with the history table its rows are moved to.
        const QList<std::pair<QString, QString>> moved = {
            {QStringLiteral("CAB"), QStringLiteral("HCAB")},
            {QStringLiteral("DET"), QStringLiteral("HDET")},
            {QStringLiteral("F947PCAB"), QStringLiteral("HF947PCAB")},
            {QStringLiteral("F947PDET"), QStringLiteral("HF947PDET")},
            {QStringLiteral("F947PDETVC"), QStringLiteral("HF947PDETVC")},
            {QStringLiteral("F947PDETCP"), QStringLiteral("HF947PDETCP")}};
        // Reads a table ordered by the primary key from findTableDef, with lower-cased column
        // names. A saved row and its history row then sit at the same index and compare key by
        // key, whatever case each table reports.
        const auto rows = [&](const QString& table) {
            QList<QVariantMap> result;
            QSqlQuery query = db.run(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") +
                                     findTableDef(table)->primaryKey.join(QStringLiteral(", ")));
            while (query.next()) {
                QVariantMap row;
                for (int i = 0; i < query.record().count(); ++i)
                    row.insert(query.record().fieldName(i).toLower(), query.value(i));
                result.append(row);
            }
            return result;
        };
        // Snapshot of every working table taken before the move, which empties them.
        QMap<QString, QList<QVariantMap>> saved;
        for (const auto& [from, to] : moved)
            saved.insert(from, rows(from));

        const QString control = reserve(db, declaration);
        QCOMPARE(integrator::moveToHistory(db, declaration, control, QDate(2014, 5, 6),
                                           integrator::declarationStamp(db, declaration)),
                 QStringLiteral("001"));
        for (const auto& [from, to] : moved) {
            const QList<QVariantMap> history = rows(to);
            // Equal row counts, and none empty, so the index-wise comparison below runs over real
            // rows.
            QCOMPARE(history.size(), saved.value(from).size());
            QVERIFY(!history.isEmpty());
            for (qsizetype i = 0; i < history.size(); ++i) {
                const QVariantMap& row = history.at(i);
                QCOMPARE(row.value(QStringLiteral("correl")).toString(), QStringLiteral("001"));
                // The code is recomputed from the history row with that table's integrityKeyCount,
                // so a code merely copied from the saved row would not match.
                QCOMPARE(row.value(QStringLiteral("cnumero")).toString(),
                         CodigoControl(db, to, row, findTableDef(to)->integrityKeyCount));
                QVariantMap expected = saved.value(from).at(i);
                // Every saved column must reappear unchanged in history, except cnumero, which is
                // recomputed, and HCAB's estado, which the move sets.
                for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                    if (it.key() != QLatin1String("cnumero") &&
                        (to != QLatin1String("HCAB") || it.key() != QLatin1String("estado")))
                        QCOMPARE(row.value(it.key()), it.value());
            }
        }
    }

    void aFailureHalfWayMovesNothing()
    {
        TestHost host;
        HostDatabase& db = host.db();
        saveDeclaration(db, {{QStringLiteral("401"), QStringLiteral("10")},
                             {QStringLiteral("410"), QStringLiteral("10")}});
        // The hook throws on the first INSERT into HDET, so the move fails after it has started.
        // The checks below show the working rows still there, no HCAB or HF947PDETCP row kept and
        // the reservation still P, so a failing move leaves nothing half done.
        db.setStatementHook([](const QString& sql) {
            if (sql.startsWith(QStringLiteral("INSERT INTO HDET")))
                throw DbError(DbError::General, QStringLiteral("injected"));
        });
        const integrator::Declaration declaration{Ruc, Period::fromStored(SamplePeriod)};
        const QString control = reserve(db, declaration);
        const QByteArray stamp = integrator::declarationStamp(db, declaration);
        QVERIFY_THROWS_EXCEPTION(
            DbError, integrator::moveToHistory(db, declaration, control, QDate(2005, 7, 2), stamp));
        // Cleared so the counts and the second case below run without the injected failure.
        db.setStatementHook(nullptr);
        QCOMPARE(count(db, QStringLiteral("CAB")), 1);
        QCOMPARE(count(db, QStringLiteral("F947PDETCP")), 1);
        QCOMPARE(count(db, QStringLiteral("HF947PDETCP")), 0);
        QCOMPARE(count(db, QStringLiteral("HCAB")), 0);
        QCOMPARE(count(db, QStringLiteral("ENVIOS"), QStringLiteral(" WHERE estado = 'P'")), 1);

        // Period 200507 has nothing saved here, and the call's arguments include reserving it,
        // which the last test shows is refused with SendError; the whole expression must throw
        // that type.
        const integrator::Declaration other{Ruc, Period::fromStored(QStringLiteral("200507"))};
        QVERIFY_THROWS_EXCEPTION(integrator::SendError,
                                 integrator::moveToHistory(db, other, reserve(db, other), QDate(2005, 8, 2),
                                                           integrator::declarationStamp(db, other)));
    }

    void onlyTheRowsThatWereStampedAreMoved_data()
    {
        // Each row is a statement run on the sending's own connection after stamping, and whether
        // the move must still go ahead.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("moved");
        QTest::newRow("box changed") << QStringLiteral("UPDATE DET SET i_valor = '100' WHERE casilla = '401'")
                                     << false;
        QTest::newRow("voucher added")
            << QStringLiteral("INSERT INTO F947PDETCP SELECT tip_doc_d, doc_id_d, periodo, formulario, "
                              "num_doc_per, num_serie_cp, num_cp, tip_doc_detcp, num_serie_detcp, '124', "
                              "fec_emis_detcp, '195313.00', cnumero FROM F947PDETCP")
            << false;
        QTest::newRow("header payment changed") << QStringLiteral("UPDATE CAB SET efectivo = '12'") << false;
        // Every row still has a row of the same values somewhere, only not the same one.
        QTest::newRow("two boxes swap their values")
            << QStringLiteral("UPDATE DET SET i_valor = CASE casilla WHEN '502' THEN '1000' ELSE '1100' END "
                              "WHERE casilla IN ('502', '511')")
            << false;
        // A save that writes the same rows again leaves what was checked as it was.
        QTest::newRow("same rows saved again") << QStringLiteral("UPDATE DET SET i_valor = i_valor") << true;
    }
    // Box values, an added voucher and a changed header payment all stop the move. So do two boxes
    // that merely swap values, since the stamp tells rows apart and not only the set of values.
    void onlyTheRowsThatWereStampedAreMoved()
    {
        QFETCH(QString, change);
        QFETCH(bool, moved);
        TestHost host;
        HostDatabase& db = host.db();
        const integrator::Declaration declaration{Ruc, Period::fromStored(SamplePeriod)};
        saveDeclaration(db, consistentBoxes());
        const QString control = reserve(db, declaration);
        // The stamp is taken after the reservation, and the change then commits between stamp and
        // move.
        const QByteArray stamp = integrator::declarationStamp(db, declaration);
        db.execute(change);
        if (moved) {
            QCOMPARE(integrator::moveToHistory(db, declaration, control, QDate(2005, 7, 2), stamp),
                     QStringLiteral("001"));
            QCOMPARE(count(db, QStringLiteral("CAB")), 0);
            return;
        }
        // A refused move throws SendError with ChangedWhileSendingText and leaves CAB in place
        // with nothing in the history tables.
        try {
            integrator::moveToHistory(db, declaration, control, QDate(2005, 7, 2), stamp);
            QFAIL("a changed declaration was moved");
        } catch (const integrator::SendError& e) {
            QCOMPARE(e.message(), integrator::ChangedWhileSendingText);
        }
        QCOMPARE(count(db, QStringLiteral("CAB")), 1);
        QCOMPARE(count(db, QStringLiteral("HCAB")), 0);
        QCOMPARE(count(db, QStringLiteral("HDET")), 0);
        QCOMPARE(count(db, QStringLiteral("HF947PDETCP")), 0);
    }

    // The sending stamps, then reserves its control number (its own write) and carries the
    // stamp past it; only a save made by another connection in between stops the move.
    void aSaveByAnotherConnectionIsSeenPastTheSendingsOwnWrites_data()
    {
        // change runs on a second connection. beforeReserving chooses whether it lands between
        // stamping and reserving, or after the stamp has been carried past the reservation.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("beforeReserving");
        QTest::addColumn<bool>("moved");
        // An empty change means the other connection writes nothing, and save skips it.
        QTest::newRow("nothing saved") << QString() << false << true;
        QTest::newRow("saved before the reservation")
            << QStringLiteral("UPDATE CAB SET efectivo = '12'") << true << false;
        QTest::newRow("saved after the reservation")
            << QStringLiteral("UPDATE CAB SET efectivo = '12'") << false << false;
        QTest::newRow("voucher deleted after the reservation")
            << QStringLiteral("DELETE FROM F947PDETCP") << false << false;
        QTest::newRow("same rows saved again")
            << QStringLiteral("UPDATE DET SET i_valor = i_valor") << true << true;
        // As the summary's spool row does: a commit that leaves the declaration as it was.
        QTest::newRow("another table written after the reservation")
            << QStringLiteral("UPDATE CONT SET Nombre = Nombre || ''") << false << true;
    }
    void aSaveByAnotherConnectionIsSeenPastTheSendingsOwnWrites()
    {
        QFETCH(QString, change);
        QFETCH(bool, beforeReserving);
        QFETCH(bool, moved);
        TestHost host;
        HostDatabase& db = host.db();
        const integrator::Declaration declaration{Ruc, Period::fromStored(SamplePeriod)};
        saveDeclaration(db, consistentBoxes());
        // A second connection on the same database path, so its commits are not the sending's own
        // writes.
        std::unique_ptr<HostDatabase> other = HostDatabase::open(host.session().rutaBaseDatos);
        const auto save = [&] {
            if (!change.isEmpty())
                other->execute(change);
        };
        // The stamp is taken first. stampAfterOwnWrites then carries it past the reservation's
        // write, so that write alone is not a change, while a commit by the other connection in
        // either slot is, unless it leaves the declaration's rows as they were.
        QByteArray stamp = integrator::declarationStamp(db, declaration);
        if (beforeReserving)
            save();
        const QString control = reserve(db, declaration);
        stamp = integrator::stampAfterOwnWrites(db, stamp);
        if (!beforeReserving)
            save();
        if (moved) {
            QCOMPARE(integrator::moveToHistory(db, declaration, control, QDate(2005, 7, 2), stamp),
                     QStringLiteral("001"));
            // The consistent sample has one voucher row, and it reaches history.
            QCOMPARE(count(db, QStringLiteral("HF947PDETCP")), 1);
            return;
        }
        try {
            integrator::moveToHistory(db, declaration, control, QDate(2005, 7, 2), stamp);
            QFAIL("a declaration saved by another connection was moved");
        } catch (const integrator::SendError& e) {
            QCOMPARE(e.message(), integrator::ChangedWhileSendingText);
        }
        QCOMPARE(count(db, QStringLiteral("HCAB")), 0);
        QCOMPARE(count(db, QStringLiteral("CAB")), 1);
    }

    void controlNumbersFollowTheLargestEverHandedOut()
    {
        TestHost host;
        HostDatabase& db = host.db();
        saveDeclaration(db, consistentBoxes());
        const integrator::Declaration declaration{Ruc, Period::fromStored(SamplePeriod)};
        // A sending made before the register existed still counts.
        db.execute(
            QStringLiteral("INSERT INTO HCAB (tip_doc_d, doc_id_d, periodo, formulario, correl, control) "
                           "VALUES (6, ?, '200401', '0947', '001', '10000041')"),
            {Ruc});
        // The highest control in HCAB is 10000041 and the register is still empty, so the next
        // number is 10000042.
        QCOMPARE(reserve(db, declaration), QStringLiteral("10000042"));
        // A reservation that was never sent keeps its number.
        db.execute(QStringLiteral("UPDATE ENVIOS SET estado = 'N'"));
        // An N reservation does not release its number: the same declaration can be reserved again
        // and gets 10000043, and both register rows remain.
        QCOMPARE(reserve(db, declaration), QStringLiteral("10000043"));
        QCOMPARE(count(db, QStringLiteral("ENVIOS")), 2);
    }

    void aDeclarationIsSentByOneSendingAtATime()
    {
        TestHost host;
        HostDatabase& db = host.db();
        saveDeclaration(db, consistentBoxes());
        const integrator::Declaration declaration{Ruc, Period::fromStored(SamplePeriod)};
        // While the first reservation is pending, a second one for the same declaration is refused
        // with AlreadySendingText.
        QCOMPARE(reserve(db, declaration), QStringLiteral("10000001"));
        QCOMPARE(refusal(db, declaration), integrator::AlreadySendingText);
        // Another period of the declarant is sent beside it; a period with nothing saved is not.
        saveDeclaration(db, consistentBoxes(), Ruc, QStringLiteral("200507"));
        QCOMPARE(reserve(db, {Ruc, Period::fromStored(QStringLiteral("200507"))}),
                 QStringLiteral("10000002"));
        QCOMPARE(refusal(db, {Ruc, Period::fromStored(QStringLiteral("200508"))}),
                 integrator::notSavedText({Ruc, Period::fromStored(QStringLiteral("200508"))}));
        // Refusals write no register row; only the two reservations that were made are there.
        QCOMPARE(count(db, QStringLiteral("ENVIOS")), 2);
    }

private:
    static QString reserve(HostDatabase& db, const integrator::Declaration& declaration)
    {
        // Reserves as user ADMIN with an empty last argument. It returns the new control number or
        // throws SendError when the reservation is refused.
        return integrator::reserveControlNumber(db, declaration, QStringLiteral("ADMIN"), QString());
    }
    /// The message a reservation is refused with, or an empty text when it is made.
    static QString refusal(HostDatabase& db, const integrator::Declaration& declaration)
    {
        // Any other exception type passes through to the caller.
        try {
            reserve(db, declaration);
        } catch (const integrator::SendError& e) {
            return e.message();
        }
        return {};
    }
};
DECL_TEST(TestSending)
#include "tst_sending.moc"
