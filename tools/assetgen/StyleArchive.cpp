#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Styles.h"

namespace assetgen {

void writeStyles(Output& out) {
    const auto styles = styleDefinitions();
    parallelMap(int(styles.size()), [&](int i) {
        const StyleDef& style = styles[std::size_t(i)];
        ZipBuilder zip;
        zip.add("style.ini", styleIniText(style));
        for (const auto& [name, image] : renderStyleBitmaps(style))
            zip.add(name, encodeBmp(image));
        out.write(QString("style/style%1.data").arg(style.number), zip.build());
        return 0;
    });
}

} // namespace assetgen
