#include "requestfile/ListImport.h"

#include <algorithm>

#include "requestfile/SerialList.h"

namespace tarnwick {

ImportReport ImportSerialList(Request& request, QByteArrayView list) {
    ImportReport report;
    if (list.size() > kMaxSerialListSize) {
        report.tooLarge = true;
        return report;
    }
    ParsedSerialList parsed = ParseSerialList(list);
    std::vector<Request::NewSerial> serials;
    serials.reserve(parsed.serials.size());
    for (const ListedSerial& listed : parsed.serials) {
        serials.push_back({listed.serial.bytes(), listed.features});
    }
    const std::vector<Request::AddResult> results = request.addAll(serials);
    report.refused = std::move(parsed.refused);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i] == Request::AddResult::Added) {
            ++report.added;
        } else {
            report.refused.push_back({parsed.serials[i].line, ListRefusalOf(results[i])});
        }
    }
    std::ranges::stable_sort(report.refused, {}, &RefusedLine::line);
    return report;
}

}  // namespace tarnwick
