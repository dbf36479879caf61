#pragma once

#include <QString>

/// A database of its own on the test server named by DECL_TEST_DB (a "postgresql://" address
/// of a database the tests may create others from), created empty and dropped again when the
/// object goes. Without DECL_TEST_DB the tests run on the file and address() is empty.
class ScratchServerDatabase {
public:
    /// `wanted` false keeps the tests of this object on the file whatever DECL_TEST_DB says.
    explicit ScratchServerDatabase(bool wanted = true);
    ~ScratchServerDatabase();
    ScratchServerDatabase(const ScratchServerDatabase&) = delete;
    ScratchServerDatabase& operator=(const ScratchServerDatabase&) = delete;

    /// The new database's address, or empty when the tests run on the file.
    const QString& address() const { return m_address; }

    /// The server the tests were asked to use, or empty.
    static QString testServer();

    /// Keeps a copy of the database as it is now (a database made from it as a template); no
    /// one may be connected to it meanwhile. restore() makes the database that copy again,
    /// ending whatever sessions are still open on it, under the same address.
    void keep();
    void restore();

private:
    QString keptName() const;

    QString m_address;
    QString m_name;
    bool m_kept = false;
};
