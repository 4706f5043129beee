#include "output/encode_plan.h"

QList<PlanPart> PlanParts(const QString& Argument) {
    if (Argument.startsWith(QLatin1Char('/')) || Argument.startsWith(QLatin1String("./")))
        return {PlanPart{PlanPart::Text, Argument}};
    QList<PlanPart> Parts;
    QString Text;
    for (qsizetype At = 0; At < Argument.size();) {
        const bool Output = Argument.mid(At).startsWith(QLatin1String(PlanOutput));
        const bool Work = !Output && Argument.mid(At).startsWith(QLatin1String(PlanWork));
        if (!Output && !Work) {
            Text += Argument[At++];
            continue;
        }
        if (!Text.isEmpty())
            Parts << PlanPart{PlanPart::Text, Text};
        Text.clear();
        Parts << PlanPart{Output ? PlanPart::Output : PlanPart::Work, {}};
        At += Output ? qsizetype(sizeof PlanOutput - 1) : qsizetype(sizeof PlanWork - 1);
    }
    if (!Text.isEmpty() || Parts.isEmpty())
        Parts << PlanPart{PlanPart::Text, Text};
    return Parts;
}

QString FillPlaces(const QString& Argument, const QString& Output, const QString& Work) {
    QString Filled;
    for (const PlanPart& Part : PlanParts(Argument))
        Filled += Part.What == PlanPart::Output ? Output
                  : Part.What == PlanPart::Work ? Work
                                                : Part.Value;
    return Filled;
}
