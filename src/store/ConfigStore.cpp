/*
 * Keeps a per-model SQLite database of profiles, settings, button assignments, lighting and macros
 * behind one process-wide instance; each public call takes a recursive mutex. OpenDatabase builds
 * the file path from the data folder and the model name, and switches away from another model's
 * open file. It then opens and checks an existing file (moving a broken one aside) or creates a
 * new file with the schema. Data calls borrow a cached prepared statement through StatementUse,
 * bind parameters, step, and convert text with ToUtf8 and FromUtf8. Calls that make several writes
 * wrap them in OperationTransaction, which begins a transaction only when none is running, so they
 * join a caller's transaction such as RunInTransaction's.
 */
#include "store/ConfigStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iterator>
#include <string_view>
#include <utility>

#include "common/text/Text.h"

#include "store/SQLiteAutoTransaction.h"
#include "store/SQLiteStatement.h"
#include "store/StoreSql.h"

namespace corvatt {

namespace {

// DONE counts as success, so an UPDATE or DELETE that matches no row still reports true.
bool WriteSucceeded(int rc) { return rc == SQLiteDB::kOk || rc == SQLiteDB::kRow || rc == SQLiteDB::kDone; }

bool FileExists(const std::string& path) {
    // Any path stat() can describe counts as existing, not only a regular file.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

ProfileRecord ReadProfile(const SQLiteStatement& st) {
    ProfileRecord r;
    r.profile = st.GetInt(0);
    // Text columns go through FromUtf8; the columns are read in the order profile, name, status,
    // app, type.
    r.name = ConfigStore::FromUtf8(st.GetText(1));
    r.status = st.GetInt(2);
    r.app = ConfigStore::FromUtf8(st.GetText(3));
    r.type = st.GetInt(4);
    return r;
}

KeyAssignment ReadKeyAssignment(const SQLiteStatement& st) {
    KeyAssignment r;
    r.key_id = st.GetInt(0);
    r.profile = st.GetInt(1);
    r.fn_layer = st.GetInt(2);
    r.key_code = st.GetInt(3);
    r.layout_value = st.GetInt(4);
    r.layout_desc = ConfigStore::FromUtf8(st.GetText(5));
    r.macro_type = st.GetInt(6);
    r.macro_value = st.GetInt(7);
    r.macro_value2 = st.GetInt(8);
    r.macro_value3 = st.GetInt(9);
    r.macro_desc = ConfigStore::FromUtf8(st.GetText(10));
    return r;
}

LightRecord ReadLight(const SQLiteStatement& st) {
    LightRecord r;
    r.light_id = st.GetInt(0);
    r.profile = st.GetInt(1);
    r.name = ConfigStore::FromUtf8(st.GetText(2));
    r.mode = st.GetInt(3);
    r.brightness = st.GetInt(4);
    r.speed = st.GetInt(5);
    r.direction = st.GetInt(6);
    r.colorful = st.GetInt(7);
    r.colorindex = st.GetInt(8);
    // The seven colour values come from columns 9 to 15, so the remaining columns start at 16.
    for (int i = 0; i < 7; ++i) r.SetColorValue(i, st.GetInt(9 + i));
    r.config_func = st.GetInt(16);
    r.reserved = st.GetInt(17);
    r.status = st.GetInt(18);
    return r;
}

MacroData ReadMacro(const SQLiteStatement& st) {
    MacroData r;
    r.macro_id = st.GetInt(0);
    r.name = ConfigStore::FromUtf8(st.GetText(1));
    r.play_type = st.GetInt(2);
    r.play_times = st.GetInt(3);
    r.delay_type = st.GetInt(4);
    r.delay_time = st.GetInt(5);
    return r;
}

// Columns: record_id, macro_id, type, record_index, desc, value, delay_time.
MacroRecord ReadMacroRecord(const SQLiteStatement& st) {
    MacroRecord r;
    r.record_id = st.GetInt(0);
    r.macro_id = st.GetInt(1);
    r.type = st.GetInt(2);
    r.record_index = st.GetInt(3);
    r.desc = ConfigStore::FromUtf8(st.GetText(4));
    r.value = st.GetInt(5);
    r.delay_time = st.GetInt(6);
    return r;
}

template <typename Record, typename Reader>
int ReadList(SQLiteStatement& st, std::vector<Record>& list, Reader read) {
    // The list is cleared first. Stepping stops at the first result that is not a row, so an error
    // ends the list early and the count is the number of rows read.
    list.clear();
    while (st.Step() == SQLiteDB::kRow) list.push_back(read(st));
    return static_cast<int>(list.size());
}

}  // namespace

ConfigStore& ConfigStore::Instance() {
    static ConfigStore store;
    return store;
}

ConfigStore::StatementUse::StatementUse(ConfigStore& store, const char* sql) {
    // One slot per SQL statement, created on first use.
    auto& slot = store.m_statements[sql];
    if (!slot) slot = std::make_unique<Cached>();
    // The same statement is already borrowed further up the call stack. A private one is prepared
    // for this use, so the outer use keeps its bindings and position.
    if (slot->in_use) {
        store.m_connection.Prepare(m_own, sql);
        m_statement = &m_own;
        return;
    }
    // The statement is prepared on first use and kept for later calls; a slot that is not prepared
    // is prepared again.
    if (!slot->statement.IsPrepared()) store.m_connection.Prepare(slot->statement, sql);
    m_cached = slot.get();
    m_cached->in_use = true;
    m_statement = &m_cached->statement;
}

ConfigStore::StatementUse::~StatementUse() {
    if (m_cached == nullptr) return;
    // Resetting and clearing the bindings lets the next borrower start fresh; a private statement
    // is not touched here.
    m_cached->statement.Reset();
    m_cached->statement.ClearBindings();
    m_cached->in_use = false;
}

ConfigStore::OperationTransaction::OperationTransaction(SQLiteDB& connection) {
    // Only the outermost operation owns a transaction. A nested one joins it, and its Commit
    // returns true, leaving the outcome to the outer one.
    if (connection.IsOpen() && !connection.InTransaction()) {
        m_transaction = std::make_unique<SQLiteAutoTransaction>(&connection);
    }
}

ConfigStore::OperationTransaction::~OperationTransaction() = default;

bool ConfigStore::OperationTransaction::Commit() {
    if (!m_transaction) return true;
    const bool committed = m_transaction->Commit();
    m_transaction.reset();
    return committed;
}

bool ConfigStore::CloseConnection() {
    // The cached statements were prepared on this connection, so they are dropped before it
    // closes.
    m_statements.clear();
    return m_connection.Close();
}

ConfigStore::~ConfigStore() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CloseDatabase();
}

void ConfigStore::SetDataFolder(const std::string& data_folder) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_data_folder = data_folder;
    // Adds a trailing slash, so "data" becomes "data/".
    if (!m_data_folder.empty() && m_data_folder.back() != '/') m_data_folder += '/';
}

std::string ConfigStore::DataFolder() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_data_folder;
}

bool ConfigStore::IsOpened() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_opened;
}

std::string ConfigStore::Path() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_path;
}

void ConfigStore::SetBusyTimeout(int milliseconds) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_connection.SetBusyTimeout(milliseconds);
}

const std::vector<std::string>& ConfigStore::SchemaStatements() {
    // Copied from the schema table once, on the first call.
    static const std::vector<std::string> statements(std::begin(sql::kSchema), std::end(sql::kSchema));
    return statements;
}

bool ConfigStore::OpenDatabase(const std::string& name) { return OpenDatabase(DataFolder(), name); }

bool ConfigStore::OpenDatabase(const std::string& data_folder, const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::string folder = data_folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // The name comes from the installation: it must name a file inside db/.
    const bool usable_name = text::IsPlainFileName(name);
    // For example, the folder "data/" and the name "m1" give "data/db/m1_data1.db". An unusable
    // name still yields a path, with an empty name part, and the open fails below.
    const std::string path = folder + "db/" + (usable_name ? name : std::string()) + "_data1.db";

    // A connection still open on another model's file is switched over, so that
    // one model's settings are never written into another's database.
    if (m_connection.IsOpen() && path != m_path) {
        // If the close fails, m_opened stays false and the new path is still recorded, so Path()
        // reports the file that was asked for.
        m_opened = false;
        if (!CloseConnection()) {
            m_path = path;
            return false;
        }
    }
    m_path = path;
    if (!usable_name) {
        m_opened = false;
        return false;
    }

    bool result = false;
    // Already open on this same path: nothing is reopened or checked again.
    if (m_connection.IsOpen()) {
        result = true;
    } else if (FileExists(m_path)) {
        result = OpenExisting();
    } else {
        result = CreateDatabase();
    }
    // Runs after every successful open, including the already-open case; its result is not
    // checked.
    if (result) m_connection.Execute(sql::kMacroEventsIndex);
    m_opened = result;
    return result;
}

bool ConfigStore::OpenExisting() {
    if (!m_connection.Open(m_path.c_str(), kOpenExisting)) return false;
    // A usable file is kept as it is and an incomplete one gets the schema added. An unavailable
    // one is closed and left untouched, so a file that is only locked is never moved.
    switch (CheckFile()) {
        case FileState::kUsable: return true;
        case FileState::kIncomplete: return CreateSchemaOrClose();
        case FileState::kUnavailable: CloseConnection(); return false;
        case FileState::kBroken: break;
    }
    // A file SQLite cannot use is kept for the user under another name, never written over.
    CloseConnection();
    const std::string moved = MoveAside(m_path);
    if (moved.empty()) return false;
    if (!CreateDatabase()) return false;
    // Recorded for TakeMovedAside only once the fresh database exists.
    m_moved_aside = moved;
    return true;
}

ConfigStore::FileState ConfigStore::CheckFile() {
    constexpr int kCorrupt = 11;       // SQLITE_CORRUPT
    constexpr int kNotADatabase = 26;  // SQLITE_NOTADB
    // SQLite reads the file lazily: the check reads every page of it. A file that is only
    // locked or unreadable for the moment is left alone.
    SQLiteStatement check;
    // Any failure to prepare or step, other than the two codes above, counts as unavailable rather
    // than broken.
    int rc = m_connection.Prepare(check, "PRAGMA quick_check");
    if (rc == SQLiteDB::kOk) rc = check.Step();
    if (rc == kCorrupt || rc == kNotADatabase) return FileState::kBroken;
    if (rc != SQLiteDB::kRow) return FileState::kUnavailable;
    // quick_check answers with a single "ok" row for a sound file; any other first row means
    // damage.
    if (check.GetText(0) == nullptr || std::string_view(check.GetText(0)) != "ok") return FileState::kBroken;
    check.Finalize();

    SQLiteStatement names;
    if (m_connection.Prepare(names, sql::kListSchemaObjects) != SQLiteDB::kOk) return FileState::kUnavailable;
    std::size_t found = 0;
    // Counts the schema objects whose names are on the expected list. All of them found means
    // usable; fewer means incomplete.
    while ((rc = names.Step()) == SQLiteDB::kRow) {
        const char* name = names.GetText(0);
        if (name == nullptr) continue;
        for (const char* wanted : sql::kSchemaObjects) found += std::string_view(name) == wanted ? 1 : 0;
    }
    // A walk that ends in an error rather than DONE leaves the file's state unknown, so it counts
    // as unavailable.
    if (rc != SQLiteDB::kDone) return FileState::kUnavailable;
    return found == std::size(sql::kSchemaObjects) ? FileState::kUsable : FileState::kIncomplete;
}

std::string ConfigStore::MoveAside(const std::string& path) {
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp is the local time as year, month, day, hour, minute and second.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The log files belong to the broken file; a fresh database must not find them.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Target names are <path>.broken-<stamp>, then the same with -1, -2 and so on, for up to
        // 100 attempts.
        std::string target = path + ".broken-" + stamp;
        if (attempt > 0) target += "-" + std::to_string(attempt);
        // Skips any target where that name or its log files already exist.
        if (FileExists(target) || FileExists(target + "-wal") || FileExists(target + "-shm")) continue;
        // link() never replaces an existing file; the old name goes only once the new one holds it.
        if (::link(path.c_str(), target.c_str()) != 0) {
            // EEXIST means the name was taken between the check and the link, so the next name is
            // tried.
            if (errno == EEXIST) continue;
            return std::string();
        }
        // If the old name cannot be removed, the new link is undone and nothing counts as moved.
        if (::unlink(path.c_str()) != 0) {
            ::unlink(target.c_str());
            return std::string();
        }
        // The log files follow the database to the new name; rename failures are not checked.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            if (FileExists(path + suffix)) ::rename((path + suffix).c_str(), (target + suffix).c_str());
        }
        return target;
    }
    // All 100 names are taken: returns empty, meaning nothing was moved.
    return std::string();
}

bool ConfigStore::RunInTransaction(const std::function<void()>& work) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Runs under the store's lock, so store calls made by work join this transaction and calls
    // from other threads wait.
    OperationTransaction transaction(m_connection);
    work();
    return transaction.Commit();
}

std::string ConfigStore::TakeMovedAside() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Hands out the moved-aside path once and clears it, so each move is reported a single time.
    return std::exchange(m_moved_aside, std::string());
}

bool ConfigStore::CreateDatabase() {
    // Does nothing on a connection that is already open.
    if (m_connection.IsOpen()) return true;
    if (!m_connection.Open(m_path.c_str(), kOpenCreate)) return false;
    return CreateSchemaOrClose();
}

bool ConfigStore::CreateSchemaOrClose() {
    if (CreateSchema()) return true;
    // A connection left open would make the next open on this file succeed without the tables.
    CloseConnection();
    return false;
}

bool ConfigStore::CreateSchema() {
    // All tables or none: a start cut short leaves no half-made database behind.
    SQLiteAutoTransaction transaction(&m_connection);
    int combined = 0;
    // Every statement runs even after one fails. The return codes are OR-ed together, so any
    // non-zero code marks the whole schema as failed.
    for (const std::string& statement : SchemaStatements()) combined |= m_connection.Execute(statement.c_str());
    if (combined != 0) {
        // The explicit ROLLBACK undoes the statements that did succeed.
        m_connection.Execute("ROLLBACK");
        return false;
    }
    return transaction.Commit();
}

void ConfigStore::CloseDatabase() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Only a database marked as opened is closed; repeated calls do nothing.
    if (m_opened) {
        CloseConnection();
        m_opened = false;
    }
}

// ---- settings -------------------------------------------------------------

bool ConfigStore::GetConfigValue(int profile, const std::string& key, std::string& value) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Cleared first, so value is empty whenever false is returned.
    value.clear();
    StatementUse st(*this, sql::kGetConfigValue);
    st->BindInt(1, profile);
    st->BindText(2, ToUtf8(key));
    if (st->Step() != SQLiteDB::kRow) return false;
    value = FromUtf8(st->GetText(0));
    return true;
}

bool ConfigStore::SetConfigValue(int profile, const std::string& key, const std::string& value) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kSetConfigValue);
    // Binds in the order the SQL expects: the value first, then the profile and the key.
    st->BindText(1, ToUtf8(value));
    st->BindInt(2, profile);
    st->BindText(3, ToUtf8(key));
    return WriteSucceeded(st->Step());
}

// ---- profiles -------------------------------------------------------------

int ConfigStore::AddProfile(const ProfileRecord& record) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The profile and its settings rows are committed together.
    OperationTransaction transaction(m_connection);
    int profile = 0;
    {
        StatementUse st(*this, sql::kAddProfile);
        st->BindText(1, ToUtf8(record.name));
        // A new profile gets status 0 (not active) and type 0.
        st->BindInt(2, 0);
        st->BindText(3, ToUtf8(record.app));
        st->BindInt(4, 0);
        // The new profile's id is the row id SQLite assigned; 0 means the insert failed.
        if (WriteSucceeded(st->Step())) profile = static_cast<int>(m_connection.LastInsertRowId());
    }
    // Default settings rows are added only for a profile that was actually created.
    if (profile != 0) InsertDefaultConfig(profile);
    // A failed commit returns 0, even though an id was assigned.
    if (!transaction.Commit()) return 0;
    return profile;
}

bool ConfigStore::RenameProfile(int profile, const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kRenameProfile);
    st->BindText(1, ToUtf8(name));
    st->BindInt(2, profile);
    return WriteSucceeded(st->Step());
}

bool ConfigStore::GetProfileName(int profile, std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    name.clear();
    StatementUse st(*this, sql::kGetProfileName);
    st->BindInt(1, profile);
    if (st->Step() != SQLiteDB::kRow) return false;
    name = FromUtf8(st->GetText(0));
    return true;
}

int ConfigStore::GetProfiles(std::vector<ProfileRecord>& list) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kGetProfiles);
    return ReadList(*st, list, ReadProfile);
}

bool ConfigStore::SetActiveProfile(int profile) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    OperationTransaction transaction(m_connection);
    bool result = false;
    {
        // Every profile's active flag is cleared before the chosen one is set. Both steps run in
        // one transaction.
        StatementUse clear(*this, sql::kClearActiveProfile);
        clear->BindInt(1, 0);
        clear->Step();
    }
    {
        StatementUse st(*this, sql::kSetActiveProfile);
        st->BindInt(1, 1);
        st->BindInt(2, profile);
        result = WriteSucceeded(st->Step());
    }
    // True only if the set step and the commit both succeeded; the clear step's result is not
    // checked.
    return transaction.Commit() && result;
}

int ConfigStore::GetActiveProfile() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kGetActiveProfile);
    st->BindInt(1, 1);
    // Returns 0 when no profile is marked active.
    if (st->Step() != SQLiteDB::kRow) return 0;
    return st->GetInt(0);
}

// ---- button assignments ---------------------------------------------------

int ConfigStore::SaveKeyAssignment(const KeyAssignment& record) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Delete and insert are committed together, so a button is never left without its row.
    OperationTransaction transaction(m_connection);
    {
        StatementUse remove(*this, sql::kDeleteKeyAssignment);
        remove->BindInt(1, record.profile);
        remove->BindInt(2, record.fn_layer);
        remove->BindInt(3, record.key_code);
        remove->Step();
    }
    int key_id = 0;
    // Only an assignment with a non-zero macro_value or macro_value2 is stored. Otherwise the
    // button's row is just removed and 0 is returned.
    if (record.macro_value != 0 || record.macro_value2 != 0) {
        StatementUse st(*this, sql::kInsertKeyAssignment);
        st->BindInt(1, record.profile);
        st->BindInt(2, record.fn_layer);
        st->BindInt(3, record.key_code);
        st->BindInt(4, record.layout_value);
        st->BindText(5, ToUtf8(record.layout_desc));
        st->BindInt(6, record.macro_type);
        st->BindInt(7, record.macro_value);
        st->BindInt(8, record.macro_value2);
        st->BindInt(9, record.macro_value3);
        st->BindText(10, ToUtf8(record.macro_desc));
        if (WriteSucceeded(st->Step())) key_id = static_cast<int>(m_connection.LastInsertRowId());
    }
    if (!transaction.Commit()) return 0;
    return key_id;
}

bool ConfigStore::GetKeyAssignment(int profile, int /*layer*/, int key_code, KeyAssignment& record) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kGetKeyAssignment);
    st->BindInt(1, profile);
    // The layer argument is not used; layer 0 is always queried.
    st->BindInt(2, 0);
    st->BindInt(3, key_code);
    if (st->Step() != SQLiteDB::kRow) return false;
    record = ReadKeyAssignment(*st);
    return true;
}

bool ConfigStore::SetKeyDescription(int profile, int /*layer*/, int key_code, const std::string& text) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kSetKeyDescription);
    st->BindText(1, ToUtf8(text));
    st->BindInt(2, profile);
    // Layer 0 here too, whatever the argument.
    st->BindInt(3, 0);
    st->BindInt(4, key_code);
    return WriteSucceeded(st->Step());
}

int ConfigStore::GetKeyAssignments(int profile, int /*layer*/, std::vector<KeyAssignment>& list) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kGetKeyAssignments);
    st->BindInt(1, profile);
    st->BindInt(2, 0);
    return ReadList(*st, list, ReadKeyAssignment);
}

bool ConfigStore::DeleteKeyAssignments(int profile) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kDeleteKeyAssignments);
    st->BindInt(1, profile);
    return WriteSucceeded(st->Step());
}

// ---- lighting -------------------------------------------------------------

int ConfigStore::CountLights(int profile) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kCountLights);
    st->BindInt(1, profile);
    // Returns 0 both when there are no lights and when the query fails.
    if (st->Step() != SQLiteDB::kRow) return 0;
    return st->GetInt(0);
}

int ConfigStore::AddLight(const LightRecord& record) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kAddLight);
    st->BindInt(1, record.profile);
    st->BindText(2, ToUtf8(record.name));
    st->BindInt(3, record.mode);
    st->BindInt(4, record.brightness);
    st->BindInt(5, record.speed);
    st->BindInt(6, record.direction);
    st->BindInt(7, record.colorful);
    st->BindInt(8, record.colorindex);
    // The seven colours bind to parameters 9 to 15.
    for (int i = 0; i < 7; ++i) st->BindInt(9 + i, record.ColorValue(i));
    st->BindInt(16, record.config_func);
    st->BindInt(17, record.reserved);
    st->BindInt(18, record.status);
    if (!WriteSucceeded(st->Step())) return 0;
    return static_cast<int>(m_connection.LastInsertRowId());
}

bool ConfigStore::UpdateLight(int mode, const LightRecord& record) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kUpdateLight);
    st->BindInt(1, record.brightness);
    st->BindInt(2, record.speed);
    st->BindInt(3, record.direction);
    st->BindInt(4, record.colorful);
    st->BindInt(5, record.colorindex);
    for (int i = 0; i < 7; ++i) st->BindInt(6 + i, record.ColorValue(i));
    st->BindInt(13, record.config_func);
    st->BindInt(14, record.reserved);
    // The row is found by profile and mode, which are bound last.
    st->BindInt(15, record.profile);
    st->BindInt(16, mode);
    return WriteSucceeded(st->Step());
}

bool ConfigStore::SetActiveLight(int profile, int mode) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    OperationTransaction transaction(m_connection);
    bool result = false;
    {
        // Clears the active flag on this profile's lights only, then sets it on the given mode,
        // all in one transaction.
        StatementUse clear(*this, sql::kClearActiveLight);
        clear->BindInt(1, 0);
        clear->BindInt(2, profile);
        clear->Step();
    }
    {
        StatementUse st(*this, sql::kSetActiveLight);
        st->BindInt(1, 1);
        st->BindInt(2, profile);
        st->BindInt(3, mode);
        result = WriteSucceeded(st->Step());
    }
    return transaction.Commit() && result;
}

int ConfigStore::GetActiveLightMode(int profile) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kGetActiveLightMode);
    st->BindInt(1, profile);
    // The active light is the one with status 1; returns 0 when there is none.
    st->BindInt(2, 1);
    if (st->Step() != SQLiteDB::kRow) return 0;
    return st->GetInt(0);
}

bool ConfigStore::GetLight(int profile, int mode, LightRecord& record) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kGetLight);
    st->BindInt(1, profile);
    st->BindInt(2, mode);
    if (st->Step() != SQLiteDB::kRow) return false;
    record = ReadLight(*st);
    return true;
}

int ConfigStore::GetLights(int profile, std::vector<LightRecord>& list) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kGetLights);
    st->BindInt(1, profile);
    return ReadList(*st, list, ReadLight);
}

// ---- macros ---------------------------------------------------------------

int ConfigStore::CreateMacro(const std::string& name) {
    // A new macro plays once with delay type 1 and no delay time. AddMacro takes the lock.
    MacroData record;
    record.name = name;
    record.play_type = 0;
    record.play_times = 1;
    record.delay_type = 1;
    record.delay_time = 0;
    return AddMacro(record);
}

int ConfigStore::AddMacro(const MacroData& record) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kAddMacro);
    st->BindText(1, ToUtf8(record.name));
    st->BindInt(2, record.play_type);
    st->BindInt(3, record.play_times);
    st->BindInt(4, record.delay_type);
    st->BindInt(5, record.delay_time);
    if (!WriteSucceeded(st->Step())) return 0;
    // Returns the new macro's id, or 0 on failure.
    return static_cast<int>(m_connection.LastInsertRowId());
}

bool ConfigStore::SetMacroName(int macro_id, const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kSetMacroName);
    st->BindText(1, ToUtf8(name));
    st->BindInt(2, macro_id);
    return WriteSucceeded(st->Step());
}

bool ConfigStore::UpdateMacro(int macro_id, const MacroData& record) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kUpdateMacro);
    st->BindText(1, ToUtf8(record.name));
    st->BindInt(2, record.play_type);
    st->BindInt(3, record.play_times);
    st->BindInt(4, record.delay_type);
    st->BindInt(5, record.delay_time);
    st->BindInt(6, macro_id);
    return WriteSucceeded(st->Step());
}

bool ConfigStore::RemoveMacro(int macro_id) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    OperationTransaction transaction(m_connection);
    bool result = false;
    {
        StatementUse st(*this, sql::kRemoveMacro);
        st->BindInt(1, macro_id);
        result = WriteSucceeded(st->Step());
    }
    // The events are deleted only if the macro row's delete succeeded; the two steps are committed
    // together.
    if (result) {
        StatementUse events(*this, sql::kDeleteMacroRecords);
        events->BindInt(1, macro_id);
        result = WriteSucceeded(events->Step());
    }
    return transaction.Commit() && result;
}

bool ConfigStore::GetMacro(int macro_id, MacroData& record) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kGetMacro);
    st->BindInt(1, macro_id);
    if (st->Step() != SQLiteDB::kRow) return false;
    record = ReadMacro(*st);
    return true;
}

int ConfigStore::GetMacros(std::vector<MacroData>& list) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kGetMacros);
    return ReadList(*st, list, ReadMacro);
}

int ConfigStore::AddMacroRecord(const MacroRecord& record) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kAddMacroRecord);
    st->BindInt(1, record.macro_id);
    st->BindInt(2, record.type);
    st->BindInt(3, record.record_index);
    st->BindText(4, ToUtf8(record.desc));
    st->BindInt(5, record.value);
    st->BindInt(6, record.delay_time);
    if (!WriteSucceeded(st->Step())) return 0;
    return static_cast<int>(m_connection.LastInsertRowId());
}

void ConfigStore::AddMacroRecords(const std::vector<MacroRecord>& records) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Inside a caller's transaction its own would end the caller's at its close.
    OperationTransaction transaction(m_connection);
    // Each record borrows the cached statement afresh. A failed insert does not stop the loop and
    // is not reported.
    for (const MacroRecord& record : records) {
        StatementUse st(*this, sql::kAddMacroRecord);
        st->BindInt(1, record.macro_id);
        st->BindInt(2, record.type);
        st->BindInt(3, record.record_index);
        st->BindText(4, ToUtf8(record.desc));
        st->BindInt(5, record.value);
        st->BindInt(6, record.delay_time);
        st->Step();
    }
}

int ConfigStore::GetMacroRecords(int macro_id, std::vector<MacroRecord>& list) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    StatementUse st(*this, sql::kGetMacroRecords);
    st->BindInt(1, macro_id);
    return ReadList(*st, list, ReadMacroRecord);
}

int ConfigStore::GetAllMacroRecords(std::vector<MacroRecord>& list) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // All events of all macros, in the order the SQL gives.
    StatementUse st(*this, sql::kGetAllMacroRecords);
    return ReadList(*st, list, ReadMacroRecord);
}

bool ConfigStore::DeleteMacroRecords(int macro_id) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Removes only the events; the macro row stays.
    StatementUse st(*this, sql::kDeleteMacroRecords);
    st->BindInt(1, macro_id);
    return WriteSucceeded(st->Step());
}

}  // namespace corvatt
