<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The Russian texts of kelmo's windows, as Qt Linguist and lupdate keep them. The main
     window's and the console's texts are Russian in the code and are not here. -->
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>kelmo::ReviewWindow</name>
    <message>
        <source>%1: %2, %3, %4 lines</source>
        <translation>%1: %2, %3, строк: %4</translation>
    </message>
    <message>
        <source>Run:</source>
        <translation>Запуск:</translation>
    </message>
    <message>
        <source>Save picture…</source>
        <translation>Сохранить рисунок…</translation>
    </message>
    <message>
        <source>wheel: zoom time   drag: pan   double-click: fit</source>
        <translation>колесо: масштаб времени   перетаскивание: сдвиг   двойной щелчок: весь запуск</translation>
    </message>
    <message>
        <source>%1 malformed line(s), listed by kelmo report   %2</source>
        <translation>испорченных строк: %1, их перечисляет kelmo report   %2</translation>
    </message>
    <message>
        <source>%1 does not exist yet: the first run (F9) writes it</source>
        <translation>файла %1 ещё нет: его запишет первый запуск (F9)</translation>
    </message>
    <message>
        <source>%1 holds no run</source>
        <translation>в %1 нет ни одного запуска</translation>
    </message>
    <message>
        <source>Run %1 cannot be shown: %2</source>
        <translation>Запуск %1 показать нельзя: %2</translation>
    </message>
    <message>
        <source>Save picture</source>
        <translation>Сохранить рисунок</translation>
    </message>
</context>
<context>
    <name>kelmo::ReviewCharts</name>
    <message>
        <source>%1 — run %2 of %3, %4, %5</source>
        <translation>%1 — запуск %2 из %3, %4, %5</translation>
    </message>
</context>
<context>
    <name>kelmo::PictureFile</name>
    <message>
        <source>PNG picture</source>
        <translation>Рисунок PNG</translation>
    </message>
    <message>
        <source>PDF document</source>
        <translation>Документ PDF</translation>
    </message>
    <message>
        <source>SVG picture</source>
        <translation>Рисунок SVG</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos;</source>
        <translation>не удалось записать «%1»</translation>
    </message>
    <message>
        <source>this kelmo writes no .svg pictures (its Qt has no SVG module): write &apos;%1&apos; as .png or .pdf</source>
        <translation>этот kelmo не пишет рисунки .svg (в его Qt нет модуля SVG): запишите «%1» как .png или .pdf</translation>
    </message>
    <message>
        <source>pictures are written as .png, .svg or .pdf, not &apos;%1&apos;</source>
        <translation>рисунки пишутся в .png, .svg или .pdf, а не «%1»</translation>
    </message>
</context>
<context>
    <name>kelmo::ValueBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
</context>
</TS>
