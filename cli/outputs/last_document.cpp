/*
 * Gives a run's final JSON document a fixed set of keys. ShapeOf picks the shape from the
 * command's name, KeysOf lists that shape's keys with their fallback values, and LastDocument adds
 * those the outcome's own document lacks. What the outcome did say is therefore written first and
 * the fallbacks after it.
 */
#include "cli/outputs/last_document.h"

#include <vector>

#include "cli/outputs/outcome_json.h"

namespace cli {
namespace {

struct Key {
    const char* name;
    Json missing;  // what it says when the run never came to know it
};

// The keys each shape always has, beside `exit` (and `error`, `note` where they apply).
const std::vector<Key>& KeysOf(DocumentShape shape)
{
    // The lists are static, so they are built once and the returned reference stays valid after
    // the call.
    static const std::vector<Key> list{{"interfaces", nullptr}, {"walked", nullptr}};
    static const std::vector<Key> id{{"id", nullptr}, {"path", nullptr}, {"port", nullptr}};
    static const std::vector<Key> check{{"fault", nullptr},  {"groups", nullptr}, {"image", nullptr},
                                                  {"records", nullptr}, {"sha256", nullptr}, {"size", nullptr},
                                                  {"well_formed", nullptr}};
    // `attempt` is not among these keys: OutcomeJson writes it when it is above zero, and
    // otherwise it is absent.
    static const std::vector<Key> update{
        {"event", "result"}, {"code", nullptr},   {"id", nullptr},   {"image", nullptr},   {"path", nullptr},
        {"port", nullptr},   {"result", nullptr}, {"seconds", nullptr}, {"sha256", nullptr}, {"size", nullptr},
        {"step", nullptr},   {"steps", nullptr}};
    // A fallback need not be null: the event gets its name and the counter 0.
    static const std::vector<Key> summary{{"event", "summary"}, {"devices", 0}};
    static const std::vector<Key> history{{"entries", nullptr}, {"file", nullptr}, {"skipped", nullptr}};
    static const std::vector<Key> station{{"event", "stopped"}, {"passed", 0}, {"failed", 0}};
    switch (shape) {
    case DocumentShape::List: return list;
    case DocumentShape::Id: return id;
    case DocumentShape::Check: return check;
    case DocumentShape::Update: return update;
    case DocumentShape::Summary: return summary;
    case DocumentShape::History: return history;
    case DocumentShape::Station: return station;
    case DocumentShape::None: break;
    }
    // An empty list adds no key, so a document without a shape stays as OutcomeJson made it.
    static const std::vector<Key> none;
    return none;
}

}  // namespace

DocumentShape ShapeOf(const std::string& command, bool manyDevices)
{
    if (command == "list") return DocumentShape::List;
    if (command == "id") return DocumentShape::Id;
    if (command == "check") return DocumentShape::Check;
    if (command == "update") return manyDevices ? DocumentShape::Summary : DocumentShape::Update;
    if (command == "history") return DocumentShape::History;
    if (command == "station") return DocumentShape::Station;
    return DocumentShape::None;
}

Json LastDocument(const RunOutcome& outcome, DocumentShape shape)
{
    Json document = OutcomeJson(outcome);
    // A station that never started counts nothing: what its image check
    // learnt is in `error`, not in the keys of an update's result.
    if (shape == DocumentShape::Station) {
        // After a failed image check `image`, `size` and `sha256` are dropped here, and the loop
        // below adds the event "stopped" with both counts at 0.
        Json kept = Json::object();
        for (const char* name : {"error", "note", "exit"})
            if (document.contains(name)) kept[name] = document[name];
        document = kept;
    }
    // A key that is present with a null value counts as present and is left alone.
    for (const Key& key : KeysOf(shape))
        if (!document.contains(key.name)) document[key.name] = key.missing;
    return document;
}

}  // namespace cli
