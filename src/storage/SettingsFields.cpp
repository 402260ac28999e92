// The member tables of the settings file's records.
#include "storage/SettingsFields.h"

namespace tuk {

namespace settingsFields {

using namespace json;

const Fields<WindowSettings> &window()
{
    using W = WindowSettings;
    // Each table is built once, on first call, as a function-local static. The order of the
    // entries is the order in which the members are written to the file.
    static const Fields<W> fields {
        field<ExactDouble>("Width", &W::Width),
        field<ExactDouble>("Height", &W::Height),
        field<Int32>("X", &W::X),
        field<Int32>("Y", &W::Y),
        field<Flag>("HasPosition", &W::HasPosition),
        field<Flag>("Maximized", &W::Maximized),
    };
    return fields;
}

const Fields<AppSettings> &settings()
{
    using S = AppSettings;
    // PreferTargetSsim is stored as text, not as a number. ParallelEncodes and MinSaving are
    // 32-bit integers.
    static const Fields<S> fields {
        field<Text>("Ffmpeg", &S::Ffmpeg),
        field<Text>("Ffprobe", &S::Ffprobe),
        field<Text>("DefaultPath1", &S::DefaultPath1),
        field<Text>("DefaultPath2", &S::DefaultPath2),
        field<Flag>("DefaultPathsInitialized", &S::DefaultPathsInitialized),
        field<Text>("Custom1", &S::Custom1),
        field<Text>("Custom2", &S::Custom2),
        field<Text>("Custom3", &S::Custom3),
        field<Text>("Lut1", &S::Lut1),
        field<Text>("Lut2", &S::Lut2),
        field<Flag>("PreferCrf", &S::PreferCrf),
        field<Flag>("KeepDates", &S::KeepDates),
        field<Flag>("TrashOriginals", &S::TrashOriginals),
        field<Int32>("ParallelEncodes", &S::ParallelEncodes),
        field<Flag>("KeepSubtitles", &S::KeepSubtitles),
        field<Text>("PreferTargetSsim", &S::PreferTargetSsim),
        field<Int32>("MinSaving", &S::MinSaving),
        field<Flag>("PauseOnBattery", &S::PauseOnBattery),
    };
    return fields;
}

const Fields<StatisticsSettings> &statistics()
{
    using S = StatisticsSettings;
    // The counters use Int64 to match the std::int64_t members that UsageStatistics adds with
    // overflow checks.
    static const Fields<S> fields {
        field<Int64>("Total", &S::Total),
        field<Int64>("Success", &S::Success),
        field<Int64>("SavedKb", &S::SavedKb),
    };
    return fields;
}

const Fields<AppState> &state()
{
    using S = AppState;
    // record() nests a table. Window, Settings and Statistics are written as JSON objects by their
    // own tables, under the keys declared in the header, so a reader can name the key it found
    // null. Each nested table is passed as a function, so it too is built on first use.
    static const Fields<S> fields {
        field<Int32>("Schema", &S::Schema),
        field<Date>("FirstRun", &S::FirstRun),
        field<Date>("LastRun", &S::LastRun),
        field<Int64>("RunCount", &S::RunCount),
        field<Text>("GUID", &S::GUID),
        record(WindowKey, &S::Window, &window),
        record(SettingsKey, &S::Settings, &settings),
        record(StatisticsKey, &S::Statistics, &statistics),
        field<Text>("LegacyDatabase", &S::LegacyDatabase),
    };
    return fields;
}

const Fields<ConfigEnvelope> &envelope()
{
    using E = ConfigEnvelope;
    // The file keys "ver", "created", "data" and "sha2" differ from the member names.
    // SealedFile::Read checks these members after parsing.
    static const Fields<E> fields {
        field<Text>("Project", &E::Project), field<Text>("ver", &E::Version),
        field<Text>("created", &E::Created), field<Text>("data", &E::Data),
        field<Text>("sha2", &E::Sha2),
    };
    return fields;
}

} // namespace settingsFields

} // namespace tuk
