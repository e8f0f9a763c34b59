<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AppInfo</name>
    <message>
        <source>Обработка профилей</source>
        <translation>Diffraction Profiles</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>Файл &quot;%1&quot; не найден.</source>
        <translation>The file &quot;%1&quot; was not found.</translation>
    </message>
</context>
<context>
    <name>BusyRun</name>
    <message>
        <source>Расчет в этом окне уже идет</source>
        <translation>A calculation is already running in this window</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Расчет прерывается...</source>
        <translation>Cancelling the calculation...</translation>
    </message>
</context>
<context>
    <name>Choices</name>
    <message>
        <source>Без добавления максимумов</source>
        <translation>No peaks added</translation>
    </message>
    <message>
        <source>Последовательное уточнение</source>
        <translation>Sequential refinement</translation>
    </message>
    <message>
        <source>Вспышка  (все вдруг)</source>
        <translation>Burst  (all at once)</translation>
    </message>
    <message>
        <source>Хука-Дживса</source>
        <translation>Hooke–Jeeves</translation>
    </message>
    <message>
        <source>Левенберга-Марквардта</source>
        <translation>Levenberg–Marquardt</translation>
    </message>
    <message>
        <source>Поправки (Kvorn)</source>
        <translation>Corrections (Kvorn)</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>Создать</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Сохранение</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить как</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Экспорт в Word</source>
        <translation>Export to Word</translation>
    </message>
    <message>
        <source>Экспорт в Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>Экспорт в TXT</source>
        <translation>Export to TXT</translation>
    </message>
    <message>
        <source>Сохранить данные как...</source>
        <translation>Save data as...</translation>
    </message>
    <message>
        <source>Импорт из файлов старого и чужих стандартов</source>
        <translation>Import from files of old and foreign formats</translation>
    </message>
    <message>
        <source>Импорт из файлов старых и чужих стандартов</source>
        <translation>Import from files of old and foreign formats</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Выход из программы</source>
        <translation>Exit the program</translation>
    </message>
    <message>
        <source>Стандартная обработка</source>
        <translation>Standard processing</translation>
    </message>
    <message>
        <source>Параметры одиночного максимума</source>
        <translation>Single peak parameters</translation>
    </message>
    <message>
        <source>Разделение</source>
        <translation>Decomposition</translation>
    </message>
    <message>
        <source>Разделение накладывающихся максимумов</source>
        <translation>Decomposition of overlapping peaks</translation>
    </message>
    <message>
        <source>Разделение сложного профиля (Kvorn)</source>
        <translation>Complex profile decomposition (Kvorn)</translation>
    </message>
    <message>
        <source>Функция радиального распределения</source>
        <translation>Radial distribution function</translation>
    </message>
    <message>
        <source>Расчет функции радиального распределения</source>
        <translation>Calculation of the radial distribution function</translation>
    </message>
    <message>
        <source>MИФ 22</source>
        <translation>MIF 22</translation>
    </message>
    <message>
        <source>Разложение в ряд Фурье</source>
        <translation>Fourier series expansion</translation>
    </message>
    <message>
        <source>Серия профилей</source>
        <translation>Pattern series</translation>
    </message>
    <message>
        <source>Серия профилей|Последовательная подгонка серии профилей</source>
        <translation>Pattern series|Sequential fit of a series of patterns</translation>
    </message>
    <message>
        <source>Оцифровка фотопластинок</source>
        <translation>Photographic plate digitizing</translation>
    </message>
    <message>
        <source>Сканирование с ленты</source>
        <translation>Chart strip scanning</translation>
    </message>
    <message>
        <source>Сканирование с диаграмной ленты</source>
        <translation>Scanning of a chart recorder strip</translation>
    </message>
    <message>
        <source>Сканирование картинки</source>
        <translation>Picture scanning</translation>
    </message>
    <message>
        <source>Моделирование профиля</source>
        <translation>Profile modelling</translation>
    </message>
    <message>
        <source>Расчет d и teta (гексагональная)</source>
        <translation>d and θ calculation (hexagonal)</translation>
    </message>
    <message>
        <source>Расчет d и teta  (гексагональная)</source>
        <translation>d and θ calculation (hexagonal)</translation>
    </message>
    <message>
        <source>Пераметры программы</source>
        <translation>Program parameters</translation>
    </message>
    <message>
        <source>Параметры программы</source>
        <translation>Program parameters</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Информация о программе</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Рентгеновские линии</source>
        <translation>X-ray lines</translation>
    </message>
    <message>
        <source>Методы оптимизации</source>
        <translation>Optimization methods</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Окна</source>
        <translation>&amp;Windows</translation>
    </message>
    <message>
        <source>&amp;Расчет</source>
        <translation>&amp;Calculation</translation>
    </message>
    <message>
        <source>&amp;Утилиты</source>
        <translation>&amp;Utilities</translation>
    </message>
    <message>
        <source>&amp;Информация</source>
        <translation>&amp;Information</translation>
    </message>
    <message>
        <source>Демонстрашки</source>
        <translation>Demos</translation>
    </message>
    <message>
        <source>Экспорт</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Импорт</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Оцифровка изображений</source>
        <translation>Image digitizing</translation>
    </message>
    <message>
        <source>Моделирование </source>
        <translation>Modelling</translation>
    </message>
    <message>
        <source>Расчет d и teta</source>
        <translation>d and θ</translation>
    </message>
    <message>
        <source>База данных</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>Параметры решётки</source>
        <translation>Lattice parameters</translation>
    </message>
    <message>
        <source>Параметры решётки|Подгонка всего профиля с положениями линий по решёткам фаз</source>
        <translation>Lattice parameters|Whole-pattern fit with the line positions from the phases&apos; cells</translation>
    </message>
    <message>
        <source>Выбор массива для обработки</source>
        <translation>Choose the array to process</translation>
    </message>
    <message>
        <source>Выбор массива для обработки (Kvorn)</source>
        <translation>Choose the array to process (Kvorn)</translation>
    </message>
    <message>
        <source>Выбор массива для разложения в ряд Фурье</source>
        <translation>Choose the array for the Fourier analysis</translation>
    </message>
    <message>
        <source>Выбор массива для обработки MIF22</source>
        <translation>Choose the array for MIF 22</translation>
    </message>
    <message>
        <source>Выбор массива для расчета радиального распределения</source>
        <translation>Choose the array for the radial distribution</translation>
    </message>
    <message>
        <source>Выбор массива для сохранения в файл</source>
        <translation>Choose the array to save to a file</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Не удалось записать настройку в &quot;%1&quot;.</source>
        <translation>Could not write the setting to &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>PromptService</name>
    <message>
        <source>Сохранить как</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>SaneScanner</name>
    <message>
        <source>Библиотека сканеров SANE недоступна: сканирование невозможно</source>
        <translation>The SANE scanner library is not available: scanning is impossible</translation>
    </message>
    <message>
        <source>Сканер не найден. Проверьте подключение сканера и настройку SANE</source>
        <translation>No scanner found. Check the scanner&apos;s connection and the SANE set-up</translation>
    </message>
    <message>
        <source>Сканер передал картинку в неизвестном формате (%1 бит на канал)</source>
        <translation>The scanner sent a picture in an unknown format (%1 bits per channel)</translation>
    </message>
    <message>
        <source>Картинка сканера слишком велика или пуста (%1 x %2 точек)</source>
        <translation>The scanner&apos;s picture is too large or empty (%1 x %2 pixels)</translation>
    </message>
    <message>
        <source>Сканер передал картинку в неизвестном формате</source>
        <translation>The scanner sent a picture in an unknown format</translation>
    </message>
    <message>
        <source>Сканер передал несогласованные части картинки</source>
        <translation>The scanner sent inconsistent parts of the picture</translation>
    </message>
    <message>
        <source>Сканер не передал ни одной строки картинки</source>
        <translation>The scanner sent no row of the picture</translation>
    </message>
    <message>
        <source>Недостаточно памяти для картинки сканера (%1 x %2 точек)</source>
        <translation>Not enough memory for the scanner&apos;s picture (%1 x %2 pixels)</translation>
    </message>
    <message>
        <source>Не удалось открыть сканер &quot;%1&quot;: %2</source>
        <translation>Could not open the scanner &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Сканер не передаёт данных</source>
        <translation>The scanner sends no data</translation>
    </message>
    <message>
        <source>Ошибка сканирования: %1</source>
        <translation>Scanning error: %1</translation>
    </message>
</context>
<context>
    <name>TChartExport</name>
    <message>
        <source>Рисунок PNG (*.png)|*.png|Рисунок SVG (*.svg)|*.svg|Документ PDF (*.pdf)|*.pdf</source>
        <translation>PNG picture (*.png)|*.png|SVG picture (*.svg)|*.svg|PDF document (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>Сохранить картинку</source>
        <translation>Save the picture</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; уже существует. Заменить?</source>
        <translation>The file &quot;%1&quot; already exists. Replace it?</translation>
    </message>
    <message>
        <source>Не удалось записать рисунок &quot;%1&quot;</source>
        <translation>Could not write the picture &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Рисунок &quot;%1&quot; не записан: допустимые расширения .png, .svg и .pdf</source>
        <translation>The picture &quot;%1&quot; is not written: the extensions allowed are .png, .svg and .pdf</translation>
    </message>
</context>
<context>
    <name>UDM_Export</name>
    <message>
        <source>Документ</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Экспорт в Word</source>
        <translation>Export to Word</translation>
    </message>
    <message>
        <source>Документ OpenDocument (*.odt)|*.odt</source>
        <translation>OpenDocument text (*.odt)|*.odt</translation>
    </message>
    <message>
        <source>Документ сохранён в файле %1.

Открыть его?</source>
        <translation>The document is saved in the file %1.

Open it?</translation>
    </message>
    <message>
        <source>Экспорт в Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>Книга Excel (*.xlsx)|*.xlsx</source>
        <translation>Excel workbook (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>Книга сохранена в файле %1.

Открыть её?</source>
        <translation>The workbook is saved in the file %1.

Open it?</translation>
    </message>
    <message>
        <source>Ошибка при экспорте в Word</source>
        <translation>Export to Word failed</translation>
    </message>
    <message>
        <source>Книга</source>
        <translation>Workbook</translation>
    </message>
    <message>
        <source>Выбор массива для экспорта в Word</source>
        <translation>Choose the array to export to Word</translation>
    </message>
    <message>
        <source>Выбор массива для экспорта в Excel</source>
        <translation>Choose the array to export to Excel</translation>
    </message>
    <message>
        <source>Нет  окна  с  данными !!!</source>
        <translation>No data window!</translation>
    </message>
    <message>
        <source>Возможно, Word не установлен.
Документ сохранён в файле %1.

Открыть папку с файлом?</source>
        <translation>Word may not be installed.
The document is saved in the file %1.

Open the folder of the file?</translation>
    </message>
    <message>
        <source>Возможно, Excel не установлен.
Книга сохранена в файле %1.

Открыть папку с файлом?</source>
        <translation>Excel may not be installed.
The workbook is saved in the file %1.

Open the folder of the file?</translation>
    </message>
    <message>
        <source>Не удалось записать документ %1</source>
        <translation>Could not write the document %1</translation>
    </message>
    <message>
        <source>Не удалось создать книгу %1</source>
        <translation>Could not create the workbook %1</translation>
    </message>
    <message>
        <source>Не удалось записать книгу %1: %2</source>
        <translation>Could not write the workbook %1: %2</translation>
    </message>
    <message>
        <source>Не удалось записать книгу %1</source>
        <translation>Could not write the workbook %1</translation>
    </message>
    <message>
        <source>Ошибка записи книги %1: %2</source>
        <translation>Error writing the workbook %1: %2</translation>
    </message>
    <message>
        <source>Не удалось начать печать на принтере %1</source>
        <translation>Could not start printing on the printer %1</translation>
    </message>
</context>
<context>
    <name>rpgui::TAboutForm</name>
    <message>
        <source>Информация о программе</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>версия %1.%2 (%3)   для  Windows 9х/NT</source>
        <translation>version %1.%2 (%3)   for  Windows 9x/NT</translation>
    </message>
</context>
<context>
    <name>rpgui::TChartCommands</name>
    <message>
        <source>График в Clipboard в формате BMP</source>
        <translation>Chart to the clipboard as BMP</translation>
    </message>
    <message>
        <source>Копировать график в буфер обмена как рисунок</source>
        <translation>Copy the chart to the clipboard as a picture</translation>
    </message>
    <message>
        <source>График в Clipboard в формате Windows Metafile (WMF)</source>
        <translation>Chart to the clipboard as Windows Metafile (WMF)</translation>
    </message>
    <message>
        <source>Копировать график в буфер обмена как векторный рисунок</source>
        <translation>Copy the chart to the clipboard as a vector picture</translation>
    </message>
    <message>
        <source>График в Clipboard в формате Enhanced Metafile  (EMF)</source>
        <translation>Chart to the clipboard as Enhanced Metafile  (EMF)</translation>
    </message>
    <message>
        <source>Печать графика</source>
        <translation>Print the chart</translation>
    </message>
    <message>
        <source>Печать графика с предпросмотром</source>
        <translation>Print the chart with a preview</translation>
    </message>
    <message>
        <source>Печать графика на принтер...</source>
        <translation>Print the chart on the printer...</translation>
    </message>
    <message>
        <source>Печать графика без предпросмотра</source>
        <translation>Print the chart without a preview</translation>
    </message>
    <message>
        <source>Исходный масштаб</source>
        <translation>Reset zoom</translation>
    </message>
    <message>
        <source>Показать все данные графика (отменить увеличение)</source>
        <translation>Show all the chart&apos;s data (undo the zoom)</translation>
    </message>
    <message>
        <source>Увеличение только по X</source>
        <translation>Zoom X only</translation>
    </message>
    <message>
        <source>Вписать по Y</source>
        <translation>Fit Y</translation>
    </message>
    <message>
        <source>Копировать как рисунок</source>
        <translation>Copy as a picture</translation>
    </message>
    <message>
        <source>Копировать как SVG</source>
        <translation>Copy as SVG</translation>
    </message>
    <message>
        <source>Сохранить как PNG...</source>
        <translation>Save as PNG...</translation>
    </message>
    <message>
        <source>Сохранить как SVG...</source>
        <translation>Save as SVG...</translation>
    </message>
    <message>
        <source>Сохранить как PDF...</source>
        <translation>Save as PDF...</translation>
    </message>
    <message>
        <source>Сохранить картинку в файле</source>
        <translation>Save the picture to a file</translation>
    </message>
    <message>
        <source>Печать картинки</source>
        <translation>Print the picture</translation>
    </message>
    <message>
        <source>Печать картинки с предпросмотром</source>
        <translation>Print the picture with a preview</translation>
    </message>
</context>
<context>
    <name>rpgui::TChildForm</name>
    <message>
        <source>Файл %1 записан в кодировке UTF-8: в кодировке Windows-1251 нет места для некоторых набранных знаков</source>
        <translation>The file %1 is written in UTF-8: some of the characters typed have no place in Windows-1251</translation>
    </message>
</context>
<context>
    <name>rpgui::TDM</name>
    <message>
        <source>Файл &quot;%1&quot; уже существует. Заменить?</source>
        <translation>The file &quot;%1&quot; already exists. Replace it?</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
</context>
<context>
    <name>rpgui::TDbfTableModel</name>
    <message>
        <source>Запись помечена как удаленная</source>
        <translation>The record is marked as deleted</translation>
    </message>
</context>
<context>
    <name>rpgui::TFBitmapDimensions</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>rpgui::TFCalcData</name>
    <message>
        <source>2θ, град</source>
        <translation>2θ, deg</translation>
    </message>
    <message>
        <source>I, имп.</source>
        <translation>I, counts</translation>
    </message>
    <message>
        <source>В карман в формате BMP</source>
        <translation>To the clipboard as BMP</translation>
    </message>
    <message>
        <source>В карман в формате  WMF</source>
        <translation>To the clipboard as  WMF</translation>
    </message>
    <message>
        <source>В карман в формате EMF</source>
        <translation>To the clipboard as EMF</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save the chart</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Массив данных</source>
        <translation>Data array</translation>
    </message>
</context>
<context>
    <name>rpgui::TFCalcMIF</name>
    <message>
        <source>Таблица</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Файл параметров</source>
        <translation>Parameter file</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Слоев</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>Число пакетов</source>
        <translation>Number of packets</translation>
    </message>
    <message>
        <source>Точек</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Нормировка  графика</source>
        <translation>Chart normalisation</translation>
    </message>
    <message>
        <source>На максимальную I</source>
        <translation>To the maximum I</translation>
    </message>
    <message>
        <source>на IOS</source>
        <translation>to IOS</translation>
    </message>
</context>
<context>
    <name>rpgui::TFCalcMax</name>
    <message>
        <source>2θ, град</source>
        <translation>2θ, deg</translation>
    </message>
    <message>
        <source>I, имп.</source>
        <translation>I, counts</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Обновить табличку</source>
        <translation>Refresh the table</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Печатать табличку</source>
        <translation>Print the table</translation>
    </message>
    <message>
        <source>Экспорт в Word</source>
        <translation>Export to Word</translation>
    </message>
    <message>
        <source>Экспорт таблицы в  MS Word</source>
        <translation>Export the table to  MS Word</translation>
    </message>
    <message>
        <source>Экспорт в Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>Загрузить табличку</source>
        <translation>Load a table</translation>
    </message>
    <message>
        <source>Загрузить табличку из файла</source>
        <translation>Load a table from a file</translation>
    </message>
    <message>
        <source>Сохранить табличку</source>
        <translation>Save the table</translation>
    </message>
    <message>
        <source>Сохранить табличку в файл</source>
        <translation>Save the table to a file</translation>
    </message>
    <message>
        <source>Сохранить как файл Excel</source>
        <translation>Save as an Excel file</translation>
    </message>
    <message>
        <source>Сохранить график в файле</source>
        <translation>Save the chart to a file</translation>
    </message>
    <message>
        <source>Печать графика</source>
        <translation>Print the chart</translation>
    </message>
    <message>
        <source>Печать графика с предпросмотром</source>
        <translation>Print the chart with a preview</translation>
    </message>
    <message>
        <source>Результаты в WORD</source>
        <translation>Results to WORD</translation>
    </message>
    <message>
        <source>Печать результатов</source>
        <translation>Print the results</translation>
    </message>
    <message>
        <source>Сохранить результаты</source>
        <translation>Save the results</translation>
    </message>
    <message>
        <source>Стереть результаты</source>
        <translation>Clear the results</translation>
    </message>
    <message>
        <source>В пределах графика</source>
        <translation>Within the chart</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Опции</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Результаты</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Максимум</source>
        <translation>Peak</translation>
    </message>
    <message>
        <source>Опция отключена</source>
        <translation>The option is disabled</translation>
    </message>
    <message>
        <source>функция не реализована!</source>
        <translation>This function is not implemented!</translation>
    </message>
    <message>
        <source>Отключено!!</source>
        <translation>Disabled!</translation>
    </message>
    <message>
        <source>Очистить протокол?</source>
        <translation>Clear the log?</translation>
    </message>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Массив данных</source>
        <translation>Data array</translation>
    </message>
</context>
<context>
    <name>rpgui::TFCalcMaxDiv</name>
    <message>
        <source>Оптимизация</source>
        <translation>Optimization</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Иттераций</source>
        <translation>Iterations</translation>
    </message>
    <message>
        <source>Шаг (мин.)</source>
        <translation>Step (min.)</translation>
    </message>
    <message>
        <source>Шаг (нач.)</source>
        <translation>Step (start)</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>Протокол расчета</source>
        <translation>Calculation log</translation>
    </message>
    <message>
        <source>Не вести</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Краткий</source>
        <translation>Brief</translation>
    </message>
    <message>
        <source>Детальный</source>
        <translation>Detailed</translation>
    </message>
    <message>
        <source>Расчет</source>
        <translation>Calculation</translation>
    </message>
    <message>
        <source>Форма линий</source>
        <translation>Line shape</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Веса</source>
        <translation>Weights</translation>
    </message>
    <message>
        <source>Максимумов</source>
        <translation>Peaks</translation>
    </message>
    <message>
        <source>Полуширина</source>
        <translation>FWHM</translation>
    </message>
    <message>
        <source>Интенсив.</source>
        <translation>Intens.</translation>
    </message>
    <message>
        <source>Не более</source>
        <translation>At most</translation>
    </message>
    <message>
        <source>При добавлении с графика, Интенсивность</source>
        <translation>When added from the chart, the intensity</translation>
    </message>
    <message>
        <source>Выбирать, установленную по умолчанию</source>
        <translation>Take the default</translation>
    </message>
    <message>
        <source>Брать, исходя из текущего положения курсора</source>
        <translation>Take it from the cursor position</translation>
    </message>
    <message>
        <source>Считывать с массива невязки</source>
        <translation>Read it from the residual array</translation>
    </message>
    <message>
        <source>Дополнительно</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Равная полуширина</source>
        <translation>Equal FWHM</translation>
    </message>
    <message>
        <source>Симметричные профили</source>
        <translation>Symmetric profiles</translation>
    </message>
    <message>
        <source>Расчет|Уточнить все линии выбранным методом</source>
        <translation>Calculation|Refine all the lines by the chosen method</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Добавить|Добавить линию в табличку</source>
        <translation>Add|Add a line to the table</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Удалить|Удалить выбранную линию</source>
        <translation>Delete|Delete the selected line</translation>
    </message>
    <message>
        <source>Найти максимумы</source>
        <translation>Find peaks</translation>
    </message>
    <message>
        <source>Найти максимумы|Заполнить табличку максимумами, найденными в видимой части профиля</source>
        <translation>Find peaks|Fill the table with the peaks found in the visible part of the profile</translation>
    </message>
    <message>
        <source>Разделение максимумов...</source>
        <translation>Decomposing the peaks...</translation>
    </message>
    <message>
        <source>Не могу удалить!</source>
        <translation>Cannot delete!</translation>
    </message>
    <message>
        <source>В видимой части профиля максимумов не найдено</source>
        <translation>No peaks found in the visible part of the profile</translation>
    </message>
    <message>
        <source>В файле нет ни одной строки таблички</source>
        <translation>The file holds no row of the table</translation>
    </message>
    <message>
        <source>Сохранение результатов разделения</source>
        <translation>Save the decomposition results</translation>
    </message>
    <message>
        <source>Таблица результатов (*.tf4)|*.tf4|CSV (*.csv)|*.csv</source>
        <translation>Results table (*.tf4)|*.tf4|CSV (*.csv)|*.csv</translation>
    </message>
    <message>
        <source>Разделение сложных профилей на составляющие</source>
        <translation>Decomposition of complex profiles into components</translation>
    </message>
    <message>
        <source>Исходный</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Массив данных</source>
        <translation>Data array</translation>
    </message>
    <message>
        <source>Модельный</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Невязка</source>
        <translation>Residual</translation>
    </message>
    <message>
        <source>Линия №%1</source>
        <translation>Line %1</translation>
    </message>
    <message>
        <source>Подгонка не удалась: %1</source>
        <translation>The fit failed: %1</translation>
    </message>
    <message>
        <source>Найдено максимумов: %1 (%2 – %3, шум %4, типичная полуширина %5)</source>
        <translation>Peaks found: %1 (%2 – %3, noise %4, typical FWHM %5)</translation>
    </message>
    <message>
        <source>Нет результатов разделения: сначала выполните расчет</source>
        <translation>No decomposition results: run the calculation first</translation>
    </message>
</context>
<context>
    <name>rpgui::TFCalcMaxFur</name>
    <message>
        <source>не выбран</source>
        <translation>not chosen</translation>
    </message>
    <message>
        <source>Коэф. Фурье для одиночного максимума</source>
        <translation>Fourier coefficients of a single peak</translation>
    </message>
    <message>
        <source>Коэффициенты Фурье</source>
        <translation>Fourier coefficients</translation>
    </message>
    <message>
        <source>Количество</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Анод</source>
        <translation>Anode</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>линейный (по краям интервала)</source>
        <translation>linear (through the ends of the interval)</translation>
    </message>
    <message>
        <source>массив</source>
        <translation>array</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Массив фона…</source>
        <translation>Background array…</translation>
    </message>
    <message>
        <source>Массив фона</source>
        <translation>Background array</translation>
    </message>
    <message>
        <source>Эталон…</source>
        <translation>Standard…</translation>
    </message>
    <message>
        <source>Без эталона</source>
        <translation>No standard</translation>
    </message>
    <message>
        <source>Эталон (поправка Стокса)</source>
        <translation>Standard (Stokes correction)</translation>
    </message>
    <message>
        <source>Второй порядок…</source>
        <translation>Second order…</translation>
    </message>
    <message>
        <source>Эталон второго порядка…</source>
        <translation>Standard of the second order…</translation>
    </message>
    <message>
        <source>hkl профиля окна</source>
        <translation>hkl of the window&apos;s profile</translation>
    </message>
    <message>
        <source>Длин колонки L</source>
        <translation>Column lengths L</translation>
    </message>
    <message>
        <source>Рассчитать</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>Коэффициенты размера</source>
        <translation>Size coefficients</translation>
    </message>
    <message>
        <source>Микродеформация</source>
        <translation>Microstrain</translation>
    </message>
    <message>
        <source>Распределение длин колонок</source>
        <translation>Column-length distribution</translation>
    </message>
    <message>
        <source>Уоррен–Авербах</source>
        <translation>Warren–Averbach</translation>
    </message>
    <message>
        <source>Форма линий</source>
        <translation>Line shape</translation>
    </message>
    <message>
        <source>Загрузить табличку линий…</source>
        <translation>Load a table of lines…</translation>
    </message>
    <message>
        <source>Форма линий эталона</source>
        <translation>Line shape of the standard</translation>
    </message>
    <message>
        <source>Инструментальная поправка</source>
        <translation>Instrumental correction</translation>
    </message>
    <message>
        <source>Уильямсон–Холл</source>
        <translation>Williamson–Hall</translation>
    </message>
    <message>
        <source>Выбор массива фона</source>
        <translation>Choose the background array</translation>
    </message>
    <message>
        <source>Выбор эталона для инструментальной поправки</source>
        <translation>Choose the standard for the instrumental correction</translation>
    </message>
    <message>
        <source>Выбор второго порядка отражения</source>
        <translation>Choose the second order of the reflection</translation>
    </message>
    <message>
        <source>Выбор эталона второго порядка</source>
        <translation>Choose the standard of the second order</translation>
    </message>
    <message>
        <source>табличка линий</source>
        <translation>table of lines</translation>
    </message>
    <message>
        <source>Коэффициенты Фурье M(L)</source>
        <translation>Fourier coefficients M(L)</translation>
    </message>
    <message>
        <source>Коэффициенты размера A^S(L)</source>
        <translation>Size coefficients A^S(L)</translation>
    </message>
    <message>
        <source>Микродеформация ⟨ε²(L)⟩^½</source>
        <translation>Microstrain ⟨ε²(L)⟩^½</translation>
    </message>
    <message>
        <source>Распределение длин колонок p(L)</source>
        <translation>Column-length distribution p(L)</translation>
    </message>
    <message>
        <source>Линии β*(s)</source>
        <translation>Lines β*(s)</translation>
    </message>
    <message>
        <source>Прямая 1/D + 2ε·s</source>
        <translation>Line 1/D + 2ε·s</translation>
    </message>
    <message>
        <source>Массив фона не выбран: нажмите «Массив фона…» на странице «Опции»</source>
        <translation>No background array is chosen: press &quot;Background array…&quot; on the &quot;Options&quot; page</translation>
    </message>
    <message>
        <source>Второй порядок отражения не выбран: нажмите «Второй порядок…»</source>
        <translation>No second order of the reflection is chosen: press &quot;Second order…&quot;</translation>
    </message>
    <message>
        <source>Для поправки Стокса нужны эталоны обоих порядков: эталон первого — на странице «Опции», второго — здесь</source>
        <translation>The Stokes correction needs standards of both orders: the first one&apos;s on the &quot;Options&quot; page, the second one&apos;s here</translation>
    </message>
    <message>
        <source>В табличке эталона нет линий</source>
        <translation>The standard&apos;s table has no lines</translation>
    </message>
</context>
<context>
    <name>rpgui::TFCalcMaxOne</name>
    <message>
        <source>Расчет параметров одиночного максимума</source>
        <translation>Single peak parameters</translation>
    </message>
    <message>
        <source> АНОД </source>
        <translation> ANODE </translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Веса</source>
        <translation>Weights</translation>
    </message>
    <message>
        <source>Параметры одиночного максимума...</source>
        <translation>Single peak parameters...</translation>
    </message>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Коши^2</source>
        <translation>Lorentzian^2</translation>
    </message>
    <message>
        <source>Коши</source>
        <translation>Lorentzian</translation>
    </message>
    <message>
        <source>Коши^2 ас.</source>
        <translation>Lorentzian^2 as.</translation>
    </message>
    <message>
        <source>Коши ас. </source>
        <translation>Lorentzian as. </translation>
    </message>
    <message>
        <source>Подгонка не удалась: %1</source>
        <translation>The fit failed: %1</translation>
    </message>
</context>
<context>
    <name>rpgui::TFCalc_dt1</name>
    <message>
        <source>Расчет d и teta</source>
        <translation>d and θ</translation>
    </message>
    <message>
        <source>Гексагональная решетка</source>
        <translation>Hexagonal lattice</translation>
    </message>
    <message>
        <source>a|Постоянная решетки a</source>
        <translation>a|Lattice parameter a</translation>
    </message>
    <message>
        <source>c|Постоянная решетки c</source>
        <translation>c|Lattice parameter c</translation>
    </message>
    <message>
        <source>λ|Длина волны, в тех же единицах, что a и c</source>
        <translation>λ|Wavelength, in the units of a and c</translation>
    </message>
    <message>
        <source>Очистить|Очистить протокол</source>
        <translation>Clear|Clear the log</translation>
    </message>
    <message>
        <source>a,c|Записать в протокол a, c и λ</source>
        <translation>a,c|Write a, c and λ to the log</translation>
    </message>
    <message>
        <source>d|Записать в протокол HKL, d и 2θ</source>
        <translation>d|Write HKL, d and 2θ to the log</translation>
    </message>
    <message>
        <source>Печать|Печать протокола</source>
        <translation>Print|Print the log</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить|Сохранить протокол</source>
        <translation>Save|Save the log</translation>
    </message>
    <message>
        <source>Очиcтить</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>rpgui::TFCellFit</name>
    <message>
        <source>Фазы (*.txt *.phases)|*.txt;*.phases|Все файлы|*</source>
        <translation>Phases (*.txt *.phases)|*.txt;*.phases|All files|*</translation>
    </message>
    <message>
        <source>Параметры решётки</source>
        <translation>Lattice parameters</translation>
    </message>
    <message>
        <source>Фазы</source>
        <translation>Phases</translation>
    </message>
    <message>
        <source>Анод</source>
        <translation>Anode</translation>
    </message>
    <message>
        <source>Длина волны, Å</source>
        <translation>Wavelength, Å</translation>
    </message>
    <message>
        <source>Форма линий</source>
        <translation>Line shape</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Веса</source>
        <translation>Weights</translation>
    </message>
    <message>
        <source>Уточнять сдвиг нуля</source>
        <translation>Refine the zero shift</translation>
    </message>
    <message>
        <source>Доля Коши может быть больше 1</source>
        <translation>The Lorentzian fraction may exceed 1</translation>
    </message>
    <message>
        <source>0: значение профиля в положении линии</source>
        <translation>0: the profile&apos;s value at the line position</translation>
    </message>
    <message>
        <source>Начальная интенсивность</source>
        <translation>Start intensity</translation>
    </message>
    <message>
        <source>Начальная полуширина</source>
        <translation>Start FWHM</translation>
    </message>
    <message>
        <source>Итераций</source>
        <translation>Iterations</translation>
    </message>
    <message>
        <source>Обновить|Отметить на графике отражения фаз при заданных решётках</source>
        <translation>Refresh|Mark the phases&apos; reflections for the given cells on the chart</translation>
    </message>
    <message>
        <source>Расчет</source>
        <translation>Calculation</translation>
    </message>
    <message>
        <source>Расчет|Уточнить решётки фаз по всему профилю</source>
        <translation>Calculation|Refine the phases&apos; cells on the whole pattern</translation>
    </message>
    <message>
        <source>Загрузить фазы...</source>
        <translation>Load phases...</translation>
    </message>
    <message>
        <source>Загрузить фазы|Прочитать фазы из файла</source>
        <translation>Load phases|Read the phases from a file</translation>
    </message>
    <message>
        <source>Сохранить фазы...</source>
        <translation>Save phases...</translation>
    </message>
    <message>
        <source>Сохранить фазы|Записать фазы в файл</source>
        <translation>Save phases|Write the phases to a file</translation>
    </message>
    <message>
        <source>Подгонка решёток...</source>
        <translation>Fitting the cells...</translation>
    </message>
    <message>
        <source>Загрузка фаз</source>
        <translation>Load phases</translation>
    </message>
    <message>
        <source>Сохранение фаз</source>
        <translation>Save phases</translation>
    </message>
    <message>
        <source>Исходный</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Модельный</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Невязка</source>
        <translation>Residual</translation>
    </message>
    <message>
        <source>Начальная интенсивность не может быть отрицательной, а полуширина должна быть положительной</source>
        <translation>The start intensity cannot be negative, and the FWHM must be positive</translation>
    </message>
    <message>
        <source>Нет точек профиля</source>
        <translation>The profile has no points</translation>
    </message>
    <message>
        <source>Параметры решётки: %1, λ = %2 Å</source>
        <translation>Lattice parameters: %1, λ = %2 Å</translation>
    </message>
    <message>
        <source>Подгонка не удалась: %1</source>
        <translation>The fit failed: %1</translation>
    </message>
</context>
<context>
    <name>rpgui::TFDemoOpti39</name>
    <message>
        <source>Демонстрационный пример оптимизации</source>
        <translation>Optimization demonstration</translation>
    </message>
    <message>
        <source>Метод оптимизации</source>
        <translation>Optimization method</translation>
    </message>
    <message>
        <source>Хука-Дживса</source>
        <translation>Hooke–Jeeves</translation>
    </message>
    <message>
        <source>Нелдера-Мида</source>
        <translation>Nelder–Mead</translation>
    </message>
    <message>
        <source>Пауэла</source>
        <translation>Powell</translation>
    </message>
    <message>
        <source>Расчет</source>
        <translation>Calculate</translation>
    </message>
</context>
<context>
    <name>rpgui::TFDifrac</name>
    <message>
        <source>Оцифровка картинки...</source>
        <translation>Digitizing the picture...</translation>
    </message>
</context>
<context>
    <name>rpgui::TFDivisionProfile</name>
    <message>
        <source>Число проходов коррекции параметров</source>
        <translation>The number of passes correcting the parameters</translation>
    </message>
    <message>
        <source>Максимальное число итераций</source>
        <translation>Maximum iterations</translation>
    </message>
    <message>
        <source>Минимальная погрешность</source>
        <translation>Minimum error</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Веса</source>
        <translation>Weights</translation>
    </message>
    <message>
        <source>Разделение сложного профиля...</source>
        <translation>Decomposing the complex profile...</translation>
    </message>
</context>
<context>
    <name>rpgui::TFGraphWin</name>
    <message>
        <source>Картинка</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>X (по привязке)</source>
        <translation>X (calibrated)</translation>
    </message>
    <message>
        <source>Y (по привязке)</source>
        <translation>Y (calibrated)</translation>
    </message>
    <message>
        <source>Сделать этот цвет цветом пера</source>
        <translation>Make this colour the pen&apos;s colour</translation>
    </message>
    <message>
        <source>Выбрать цвет</source>
        <translation>Choose a colour</translation>
    </message>
    <message>
        <source>Цвета → R, G, B</source>
        <translation>Colours → R, G, B</translation>
    </message>
    <message>
        <source>Перенести цвета образцов в поля R, G, B</source>
        <translation>Put the swatches&apos; colours into the R, G, B fields</translation>
    </message>
    <message>
        <source>Перо:</source>
        <translation>Pen:</translation>
    </message>
    <message>
        <source>Цвет пера</source>
        <translation>Pen colour</translation>
    </message>
    <message>
        <source>Толщина:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Кисть:</source>
        <translation>Brush:</translation>
    </message>
    <message>
        <source>Цвет кисти</source>
        <translation>Brush colour</translation>
    </message>
    <message>
        <source>Опции</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Не удалось прочитать картинку &quot;%1&quot;: %2</source>
        <translation>Could not read the picture &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Картинку нельзя записать в формате файла &quot;%1&quot;</source>
        <translation>The picture cannot be written in the format of the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удалось записать картинку &quot;%1&quot;: %2</source>
        <translation>Could not write the picture &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Недостаточно памяти для картинки %1 x %2</source>
        <translation>Not enough memory for a picture of %1 x %2</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; уже существует. Заменить?</source>
        <translation>The file &quot;%1&quot; already exists. Replace it?</translation>
    </message>
    <message>
        <source>Сплошная</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>Штрих</source>
        <translation>Dash</translation>
    </message>
    <message>
        <source>Пунктир</source>
        <translation>Dot</translation>
    </message>
    <message>
        <source>Штрих-пунктир</source>
        <translation>Dash-dot</translation>
    </message>
    <message>
        <source>Штрих-пунктир-пунктир</source>
        <translation>Dash-dot-dot</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Горизонтальная</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Вертикальная</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Прямая диагональ</source>
        <translation>Forward diagonal</translation>
    </message>
    <message>
        <source>Обратная диагональ</source>
        <translation>Backward diagonal</translation>
    </message>
    <message>
        <source>Клетка</source>
        <translation>Cross</translation>
    </message>
    <message>
        <source>Косая клетка</source>
        <translation>Diagonal cross</translation>
    </message>
    <message>
        <source>Линия</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Прямоугольник</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Эллипс</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>Скруглённый прямоугольник</source>
        <translation>Rounded rectangle</translation>
    </message>
    <message>
        <source>Все картинки|%1|%2|Все файлы|*.*</source>
        <translation>All pictures|%1|%2|All files|*.*</translation>
    </message>
</context>
<context>
    <name>rpgui::TFImport</name>
    <message>
        <source>Импорт</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>2θ, град</source>
        <translation>2θ, deg</translation>
    </message>
    <message>
        <source>Интенсивность</source>
        <translation>Intensity</translation>
    </message>
    <message>
        <source>Точки</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Блок</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>номер</source>
        <translation>index</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Столбец X</source>
        <translation>Column X</translation>
    </message>
    <message>
        <source>Столбец Y</source>
        <translation>Column Y</translation>
    </message>
    <message>
        <source>Столбец σ</source>
        <translation>Column σ</translation>
    </message>
    <message>
        <source>Загрузить файл данных</source>
        <translation>Load a data file</translation>
    </message>
    <message>
        <source>Сохранить как...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Картинка</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Длина волны в файле не указана</source>
        <translation>The file states no wavelength</translation>
    </message>
    <message>
        <source>Чтение файла %1</source>
        <translation>Reading the file %1</translation>
    </message>
    <message>
        <source>Импорт %1</source>
        <translation>Import %1</translation>
    </message>
    <message>
        <source>(%1 точек)</source>
        <translation>(%1 points)</translation>
    </message>
    <message>
        <source>Формат:
%1</source>
        <translation>Format:
%1</translation>
    </message>
    <message>
        <source>, анод %1</source>
        <translation>, anode %1</translation>
    </message>
</context>
<context>
    <name>rpgui::TFKV_DA3</name>
    <message>
        <source>Множитель (по умолч.)</source>
        <translation>Multiplier (default)</translation>
    </message>
    <message>
        <source>Загрузка файла</source>
        <translation>Load a file</translation>
    </message>
</context>
<context>
    <name>rpgui::TFKV_datachart</name>
    <message>
        <source>Ввод/редактирование данных</source>
        <translation>Data entry and editing</translation>
    </message>
    <message>
        <source>Автоинкремент X (Wave)</source>
        <translation>Auto-increment X (Wave)</translation>
    </message>
    <message>
        <source>Интенсивность (по умолч.)</source>
        <translation>Intensity (default)</translation>
    </message>
    <message>
        <source>2θ, град</source>
        <translation>2θ, deg</translation>
    </message>
    <message>
        <source>Интенсивность</source>
        <translation>Intensity</translation>
    </message>
    <message>
        <source>Экспорт таблицы в Word</source>
        <translation>Export the table to Word</translation>
    </message>
    <message>
        <source>Экспорт  таблицы в Excel</source>
        <translation>Export the table to Excel</translation>
    </message>
    <message>
        <source>Загрузить данные</source>
        <translation>Load data</translation>
    </message>
    <message>
        <source>Новый набор данных</source>
        <translation>New dataset</translation>
    </message>
    <message>
        <source>Сохранить данные</source>
        <translation>Save data</translation>
    </message>
    <message>
        <source>BMP|График в Clipboard в формате BMP</source>
        <translation>BMP|Chart to the clipboard as BMP</translation>
    </message>
    <message>
        <source>WMF|График в Clipboard в формате Windows Metafile</source>
        <translation>WMF|Chart to the clipboard as Windows Metafile</translation>
    </message>
    <message>
        <source>EMF|График в Clipboard в формате Enhanced Metafile</source>
        <translation>EMF|Chart to the clipboard as Enhanced Metafile</translation>
    </message>
    <message>
        <source>Сохранить картинку</source>
        <translation>Save the picture</translation>
    </message>
    <message>
        <source>Печать графика</source>
        <translation>Print the chart</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Отменить|Отменить последнее изменение данных</source>
        <translation>Undo|Undo the last change of the data</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Повторить|Повторить отменённое изменение данных</source>
        <translation>Redo|Redo the undone change of the data</translation>
    </message>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Экспорт</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Экспорт таблицы в файл</source>
        <translation>Export the table to a file</translation>
    </message>
    <message>
        <source>Картинка</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>В файле &quot;%1&quot; нет ни одной записи. Окно начинает новую запись со значениями по умолчанию; в файл она попадёт, только когда вы её измените или запишете.</source>
        <translation>The file &quot;%1&quot; has no records. The window begins a new record with the default values; it reaches the file only when you change or post it.</translation>
    </message>
    <message>
        <source>Изменения записи %1 ещё не записаны в файл &quot;%2&quot;. Записать их %3?</source>
        <translation>The changes of record %1 are not yet written to the file &quot;%2&quot;. Write them %3?</translation>
    </message>
    <message>
        <source>перед закрытием окна</source>
        <translation>before the window closes</translation>
    </message>
    <message>
        <source>перед загрузкой другого файла</source>
        <translation>before another file is loaded</translation>
    </message>
    <message>
        <source>Открытие файла</source>
        <translation>Open a file</translation>
    </message>
    <message>
        <source>Создание файла</source>
        <translation>Create a file</translation>
    </message>
    <message>
        <source>Массив данных</source>
        <translation>Data array</translation>
    </message>
    <message>
        <source>массив данных %1</source>
        <translation>data array %1</translation>
    </message>
    <message>
        <source>Отменить %1</source>
        <translation>Undo %1</translation>
    </message>
    <message>
        <source>Повторить %1</source>
        <translation>Redo %1</translation>
    </message>
</context>
<context>
    <name>rpgui::TFModelProfile</name>
    <message>
        <source>Моделирование профиля</source>
        <translation>Profile modelling</translation>
    </message>
    <message>
        <source>Загрузить профиль</source>
        <translation>Load a profile</translation>
    </message>
    <message>
        <source>Загрузить профиль из файла</source>
        <translation>Load a profile from a file</translation>
    </message>
    <message>
        <source>Добавить профиль</source>
        <translation>Add a profile</translation>
    </message>
    <message>
        <source>Добавить элементы профиля из файла</source>
        <translation>Add profile elements from a file</translation>
    </message>
    <message>
        <source>Сохранить профиль</source>
        <translation>Save the profile</translation>
    </message>
    <message>
        <source>Сохранить профиль в файл</source>
        <translation>Save the profile to a file</translation>
    </message>
    <message>
        <source>Добавить элемент</source>
        <translation>Add an element</translation>
    </message>
    <message>
        <source>Добавить элемент профиля</source>
        <translation>Add a profile element</translation>
    </message>
    <message>
        <source>Удалить элемент</source>
        <translation>Delete the element</translation>
    </message>
    <message>
        <source>Удалить выбранный элемент профиля</source>
        <translation>Delete the selected profile element</translation>
    </message>
    <message>
        <source>Расчет параметров</source>
        <translation>Fit the parameters</translation>
    </message>
    <message>
        <source>Расчет параметров элементов профиля</source>
        <translation>Fit the parameters of the profile elements</translation>
    </message>
    <message>
        <source>Профиль</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Тип нового элемента профиля</source>
        <translation>Type of a new profile element</translation>
    </message>
    <message>
        <source>Параметры по умолчанию</source>
        <translation>Default parameters</translation>
    </message>
    <message>
        <source>Положение нового элемента</source>
        <translation>Position of a new element</translation>
    </message>
    <message>
        <source>Высота нового элемента</source>
        <translation>Height of a new element</translation>
    </message>
    <message>
        <source>Ширина нового элемента</source>
        <translation>Width of a new element</translation>
    </message>
    <message>
        <source>Максимум</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Начало модельного профиля</source>
        <translation>Start of the model profile</translation>
    </message>
    <message>
        <source>Шаг модельного профиля</source>
        <translation>Step of the model profile</translation>
    </message>
    <message>
        <source>Число точек модельного профиля</source>
        <translation>Points of the model profile</translation>
    </message>
    <message>
        <source>Подписывать элементы профиля на графике</source>
        <translation>Label the profile elements on the chart</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Список элементов профиля</source>
        <translation>List of profile elements</translation>
    </message>
    <message>
        <source>Наименование</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Список параметров элемента профиля</source>
        <translation>List of the element&apos;s parameters</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Шаг</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Принять</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Принять значение, шаг и модификацию параметра</source>
        <translation>Apply the parameter&apos;s value, step and mode</translation>
    </message>
    <message>
        <source>Модификация</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Недопустимое значение параметра !</source>
        <translation>Invalid parameter value!</translation>
    </message>
    <message>
        <source>Недопустимое значение шага !</source>
        <translation>Invalid step value!</translation>
    </message>
    <message>
        <source>Недопустимое значение модификации !</source>
        <translation>Invalid mode value!</translation>
    </message>
    <message>
        <source>Ошибочные параметры !!!!</source>
        <translation>Wrong parameters!</translation>
    </message>
    <message>
        <source>Обработка заблокирована!</source>
        <translation>Processing is locked!</translation>
    </message>
    <message>
        <source>Модельный массив данных</source>
        <translation>Model data array</translation>
    </message>
    <message>
        <source>Расчёт</source>
        <translation>Calculation</translation>
    </message>
    <message>
        <source>Разность</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Невязка</source>
        <translation>Residual</translation>
    </message>
    <message>
        <source>Исходный</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Исходный массив</source>
        <translation>Source array</translation>
    </message>
</context>
<context>
    <name>rpgui::TFOpti2002</name>
    <message>
        <source>Оцифровка фотопластинки...</source>
        <translation>Digitizing the photographic plate...</translation>
    </message>
</context>
<context>
    <name>rpgui::TFRadialRasp</name>
    <message>
        <source>Расчет функции радиального распределения</source>
        <translation>Calculation of the radial distribution function</translation>
    </message>
    <message>
        <source>Этап 1  (Поправка)</source>
        <translation>Stage 1  (Correction)</translation>
    </message>
    <message>
        <source>Материал|Материал образца: таблицы рассеяния и значения μ и ρ0</source>
        <translation>Material|The sample&apos;s material: scattering tables and the values of μ and ρ0</translation>
    </message>
    <message>
        <source>μ|Линейный коэффициент поглощения</source>
        <translation>μ|Linear absorption coefficient</translation>
    </message>
    <message>
        <source>α|Угол падения пучка на поверхность образца, град</source>
        <translation>α|Angle of incidence of the beam on the sample surface, deg</translation>
    </message>
    <message>
        <source>А</source>
        <translation>A</translation>
    </message>
    <message>
        <source>А|Поправка на поглощение</source>
        <translation>A|Absorption correction</translation>
    </message>
    <message>
        <source>А и Р</source>
        <translation>A and P</translation>
    </message>
    <message>
        <source>А и Р|Поправка на поглощение и поляризацию</source>
        <translation>A and P|Absorption and polarisation correction</translation>
    </message>
    <message>
        <source>Материал</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Этап 2  (Нормировка)</source>
        <translation>Stage 2  (Normalisation)</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Нормировка|Нормировка на электронные единицы</source>
        <translation>Normalisation|Normalisation to electron units</translation>
    </message>
    <message>
        <source>Структурный фактор|Структурный фактор (I − F3)/f²</source>
        <translation>Structure factor|Structure factor (I − F3)/f²</translation>
    </message>
    <message>
        <source>2   нормировка</source>
        <translation>2   normalisation</translation>
    </message>
    <message>
        <source>2a  структурный фактор</source>
        <translation>2a  structure factor</translation>
    </message>
    <message>
        <source>Этап 3 (Интегрирование)</source>
        <translation>Stage 3 (Integration)</translation>
    </message>
    <message>
        <source>ρ0|Средняя атомная плотность, Å⁻³</source>
        <translation>ρ0|Mean atomic density, Å⁻³</translation>
    </message>
    <message>
        <source>Множитель</source>
        <translation>Damping</translation>
    </message>
    <message>
        <source>Множитель|Затухающий множитель exp(−0,038·s²) в интеграле</source>
        <translation>Damping|The damping factor exp(−0.038·s²) in the integral</translation>
    </message>
    <message>
        <source>Функция Лорха</source>
        <translation>Lorch function</translation>
    </message>
    <message>
        <source>Функция Лорха|Множитель sin(πs/s_max)/(πs/s_max) подавляет ложные осцилляции от обрыва интеграла при s_max</source>
        <translation>Lorch function|The factor sin(πs/s_max)/(πs/s_max) suppresses the spurious oscillations from the cut-off of the integral at s_max</translation>
    </message>
    <message>
        <source>Интегрирование|Фурье-интегрирование, r = 0,01 … 10 Å</source>
        <translation>Integration|Fourier integration, r = 0.01 … 10 Å</translation>
    </message>
    <message>
        <source>r min|Наименьшее расстояние для парной функции, Å</source>
        <translation>r min|The smallest distance for the pair function, Å</translation>
    </message>
    <message>
        <source>Парная функция|Парная функция g(r), можно повторять</source>
        <translation>Pair function|The pair function g(r), can be repeated</translation>
    </message>
    <message>
        <source>Радиальное распределение|Функция радиального распределения 4πr²ρ(r)</source>
        <translation>Radial distribution|The radial distribution function 4πr²ρ(r)</translation>
    </message>
    <message>
        <source>3   интегрирование</source>
        <translation>3   integration</translation>
    </message>
    <message>
        <source>3+  парная функция</source>
        <translation>3+  pair function</translation>
    </message>
    <message>
        <source>3a  радиальное распр.</source>
        <translation>3a  radial distr.</translation>
    </message>
    <message>
        <source>2θ, град</source>
        <translation>2θ, deg</translation>
    </message>
    <message>
        <source>I, имп.</source>
        <translation>I, counts</translation>
    </message>
    <message>
        <source>I (поправлено)</source>
        <translation>I (corrected)</translation>
    </message>
    <message>
        <source>I, эл. ед.</source>
        <translation>I, electron units</translation>
    </message>
    <message>
        <source>Массив данных (доп)</source>
        <translation>Data array (aux.)</translation>
    </message>
</context>
<context>
    <name>rpgui::TFScanSource</name>
    <message>
        <source>Цветной</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Оттенки серого</source>
        <translation>Greyscale</translation>
    </message>
    <message>
        <source>Чёрно-белый</source>
        <translation>Black and white</translation>
    </message>
    <message>
        <source>Полутоновый</source>
        <translation>Halftone</translation>
    </message>
    <message>
        <source>Выбор сканера</source>
        <translation>Choose a scanner</translation>
    </message>
    <message>
        <source>Сканеры:</source>
        <translation>Scanners:</translation>
    </message>
    <message>
        <source>Режим:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source> точек на дюйм</source>
        <translation> dpi</translation>
    </message>
    <message>
        <source>Разрешение:</source>
        <translation>Resolution:</translation>
    </message>
    <message>
        <source>Сканировать</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Как настроен сканер</source>
        <translation>As the scanner is set</translation>
    </message>
</context>
<context>
    <name>rpgui::TFSelectCalc</name>
    <message>
        <source>2θ, град</source>
        <translation>2θ, deg</translation>
    </message>
    <message>
        <source>I, имп.</source>
        <translation>I, counts</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Вид обработки</source>
        <translation>Kind of processing</translation>
    </message>
    <message>
        <source>Использовать точки, которые</source>
        <translation>Use the points that lie</translation>
    </message>
    <message>
        <source>левее желтой метки</source>
        <translation>left of the yellow mark</translation>
    </message>
    <message>
        <source>правее красной метки</source>
        <translation>right of the red mark</translation>
    </message>
    <message>
        <source>между метками</source>
        <translation>between the marks</translation>
    </message>
    <message>
        <source>левее желтой и правее красной</source>
        <translation>left of the yellow and right of the red</translation>
    </message>
    <message>
        <source>Выбрана для изменения</source>
        <translation>Chosen to move</translation>
    </message>
    <message>
        <source>Желтая метка</source>
        <translation>Yellow mark</translation>
    </message>
    <message>
        <source>Красная метка</source>
        <translation>Red mark</translation>
    </message>
    <message>
        <source>Пересчитать</source>
        <translation>Recalculate</translation>
    </message>
    <message>
        <source>Принять изменения</source>
        <translation>Accept the changes</translation>
    </message>
    <message>
        <source>Отменить  изменения</source>
        <translation>Cancel the changes</translation>
    </message>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Функция фона</source>
        <translation>Background function</translation>
    </message>
    <message>
        <source>Двойной щелчок по графику ставит выбранную метку в ближайшую точку</source>
        <translation>A double click on the chart puts the chosen mark on the nearest point</translation>
    </message>
</context>
<context>
    <name>rpgui::TFSelectData</name>
    <message>
        <source>Выбор массива</source>
        <translation>Choose an array</translation>
    </message>
    <message>
        <source>Наименование</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Тип данных</source>
        <translation>Data type</translation>
    </message>
    <message>
        <source>Выделен фрагмент</source>
        <translation>Selected fragment</translation>
    </message>
    <message>
        <source>Фрагмент графика</source>
        <translation>Chart fragment</translation>
    </message>
    <message>
        <source>Установить</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Диапазон копирования</source>
        <translation>Range to copy</translation>
    </message>
    <message>
        <source>Весь массив</source>
        <translation>Whole array</translation>
    </message>
    <message>
        <source>Выделенный фрагмент</source>
        <translation>Selected fragment</translation>
    </message>
    <message>
        <source>В соответствии с графиком</source>
        <translation>As shown on the chart</translation>
    </message>
    <message>
        <source>Что за дерьмецо - не получилось вызвать окно данных!</source>
        <translation>Blast - the data window could not be opened!</translation>
    </message>
    <message>
        <source>Проблема с правой границей !</source>
        <translation>Problem with the right boundary!</translation>
    </message>
    <message>
        <source>Проблема с левой границей !</source>
        <translation>Problem with the left boundary!</translation>
    </message>
</context>
<context>
    <name>rpgui::TFSelectDublet</name>
    <message>
        <source>Выделение дублета</source>
        <translation>Kα2 stripping</translation>
    </message>
    <message>
        <source>Дублет</source>
        <translation>Doublet</translation>
    </message>
    <message>
        <source>Речингер (слева)</source>
        <translation>Rachinger (from the left)</translation>
    </message>
    <message>
        <source>Речингер (справа)</source>
        <translation>Rachinger (from the right)</translation>
    </message>
    <message>
        <source>АНОД</source>
        <translation>ANODE</translation>
    </message>
    <message>
        <source>Сдвиг Kα2</source>
        <translation>Kα2 shift</translation>
    </message>
    <message>
        <source>по каждой точке</source>
        <translation>at each point</translation>
    </message>
    <message>
        <source>средний</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>(Анод  %1</source>
        <translation>(Anode  %1</translation>
    </message>
</context>
<context>
    <name>rpgui::TFSelectFon</name>
    <message>
        <source>Отделение фона</source>
        <translation>Background subtraction</translation>
    </message>
    <message>
        <source>Вид фона </source>
        <translation>Kind of background </translation>
    </message>
    <message>
        <source>Прямой</source>
        <translation>Flat</translation>
    </message>
    <message>
        <source>Косой</source>
        <translation>Sloped</translation>
    </message>
    <message>
        <source>между метками</source>
        <translation>between the marks</translation>
    </message>
    <message>
        <source>левее желтой метки</source>
        <translation>left of the yellow mark</translation>
    </message>
    <message>
        <source>правее красной метки</source>
        <translation>right of the red mark</translation>
    </message>
    <message>
        <source>левее желтой и правее красной</source>
        <translation>left of the yellow and right of the red</translation>
    </message>
    <message>
        <source>Выход с подтверждением</source>
        <translation>Exit and accept</translation>
    </message>
    <message>
        <source>Отменить  вычисления</source>
        <translation>Cancel the calculation</translation>
    </message>
    <message>
        <source>Параметры фона:</source>
        <translation>Background parameters:</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
</context>
<context>
    <name>rpgui::TFSelectFon2</name>
    <message>
        <source>Отделение фона   (в ручную)</source>
        <translation>Background subtraction   (manual)</translation>
    </message>
    <message>
        <source>Узловые точки фона лежат на одной вертикали: прямая фона не определена.
Переместите одну из меток.</source>
        <translation>The background&apos;s nodes lie on one vertical: the background line is undefined.
Move one of the marks.</translation>
    </message>
    <message>
        <source>Параметры фона:</source>
        <translation>Background parameters:</translation>
    </message>
    <message>
        <source>Узловые точки:</source>
        <translation>Nodes:</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
</context>
<context>
    <name>rpgui::TFSelectSmooth</name>
    <message>
        <source>Сглаживание  (цифровая фильтрация)</source>
        <translation>Smoothing  (digital filtering)</translation>
    </message>
    <message>
        <source>Вид сглаживания</source>
        <translation>Kind of smoothing</translation>
    </message>
    <message>
        <source>Линейное</source>
        <translation>Moving average</translation>
    </message>
    <message>
        <source>Кубическое </source>
        <translation>Cubic </translation>
    </message>
    <message>
        <source>Медианное</source>
        <translation>Median</translation>
    </message>
    <message>
        <source>Ширина окна (база)</source>
        <translation>Window width (base)</translation>
    </message>
    <message>
        <source>Сглаживание</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
</context>
<context>
    <name>rpgui::TFSelectWaveLet</name>
    <message>
        <source>Вайвлет фильтрация</source>
        <translation>Wavelet filtering</translation>
    </message>
    <message>
        <source>Порядок вейвлета</source>
        <translation>Wavelet order</translation>
    </message>
    <message>
        <source>Уровни разложения</source>
        <translation>Decomposition levels</translation>
    </message>
    <message>
        <source>Вайвлет преобразование</source>
        <translation>Wavelet transform</translation>
    </message>
</context>
<context>
    <name>rpgui::TFSeries</name>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Точек</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Вычислений</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Фон, коэф. x^%1</source>
        <translation>Background, coef. of x^%1</translation>
    </message>
    <message>
        <source>Положение</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Высота</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Площадь</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>норма</source>
        <translation>good</translation>
    </message>
    <message>
        <source>скачок</source>
        <translation>jump</translation>
    </message>
    <message>
        <source>сбой</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>Серия профилей</source>
        <translation>Pattern series</translation>
    </message>
    <message>
        <source>Файлы...</source>
        <translation>Files...</translation>
    </message>
    <message>
        <source>Файлы серии|Выбрать файлы профилей серии</source>
        <translation>Series files|Choose the pattern files of the series</translation>
    </message>
    <message>
        <source>Папка...</source>
        <translation>Folder...</translation>
    </message>
    <message>
        <source>Папка серии|Все файлы профилей папки, по порядку имен</source>
        <translation>Series folder|Every pattern file of a folder, in the order of their names</translation>
    </message>
    <message>
        <source>Стартовая таблица...</source>
        <translation>Start table...</translation>
    </message>
    <message>
        <source>Стартовая таблица|Линии первого профиля из таблички .tf4</source>
        <translation>Start table|The lines of the first pattern from a .tf4 table</translation>
    </message>
    <message>
        <source>Из окна разделения</source>
        <translation>From a decomposition window</translation>
    </message>
    <message>
        <source>Линии окна разделения|Линии открытого окна разделения как старт</source>
        <translation>Decomposition window&apos;s lines|The lines of an open decomposition window as the start</translation>
    </message>
    <message>
        <source>Расчет</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Расчет|Подгонка профилей серии по порядку</source>
        <translation>Run|Fit the patterns of the series in order</translation>
    </message>
    <message>
        <source>Сохранить CSV...</source>
        <translation>Save CSV...</translation>
    </message>
    <message>
        <source>Сохранить CSV|Таблица результатов в файле .csv</source>
        <translation>Save CSV|The results table in a .csv file</translation>
    </message>
    <message>
        <source>Экспорт в Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>Экспорт в Excel|Таблица результатов в книге .xlsx</source>
        <translation>Export to Excel|The results table in an .xlsx workbook</translation>
    </message>
    <message>
        <source>Серия</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Файлы:</source>
        <translation>Files:</translation>
    </message>
    <message>
        <source>Старт:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>Расчет:</source>
        <translation>Run:</translation>
    </message>
    <message>
        <source>Подгонка</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>Форма линий</source>
        <translation>Line shape</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Веса</source>
        <translation>Weights</translation>
    </message>
    <message>
        <source>Только 2θ от</source>
        <translation>Only 2θ from</translation>
    </message>
    <message>
        <source>до</source>
        <translation>to</translation>
    </message>
    <message>
        <source>С конца серии</source>
        <translation>From the end of the series</translation>
    </message>
    <message>
        <source>Скачок R_wp, раз</source>
        <translation>R_wp jump, times</translation>
    </message>
    <message>
        <source>Параметр:</source>
        <translation>Parameter:</translation>
    </message>
    <message>
        <source>Номер профиля</source>
        <translation>Pattern index</translation>
    </message>
    <message>
        <source>не выбраны</source>
        <translation>not chosen</translation>
    </message>
    <message>
        <source>не задан</source>
        <translation>not given</translation>
    </message>
    <message numerus="yes">
        <source>%n лин. (%1)</source>
        <translation>
            <numerusform>%n line (%1)</numerusform>
            <numerusform>%n lines (%1)</numerusform>
        </translation>
    </message>
    <message>
        <source>Файлы серии профилей</source>
        <translation>Pattern files of the series</translation>
    </message>
    <message>
        <source>Профили (*.txt;*.dat;*.tf1;*.tx5;*.frm;*.drn;*.da3;*.s2d)|*.txt;*.dat;*.tf1;*.tx5;*.frm;*.drn;*.da3;*.s2d|Все файлы (*.*)|*.*</source>
        <translation>Profiles (*.txt;*.dat;*.tf1;*.tx5;*.frm;*.drn;*.da3;*.s2d)|*.txt;*.dat;*.tf1;*.tx5;*.frm;*.drn;*.da3;*.s2d|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>Папка серии профилей</source>
        <translation>Folder of the series</translation>
    </message>
    <message>
        <source>Выбор файла с табличкой</source>
        <translation>Choose a table file</translation>
    </message>
    <message>
        <source>идет...</source>
        <translation>running...</translation>
    </message>
    <message>
        <source>%1 из %2: норма %3, скачков %4, сбоев %5</source>
        <translation>%1 of %2: good %3, jumps %4, failed %5</translation>
    </message>
    <message>
        <source>Сохранение результатов серии</source>
        <translation>Save the series results</translation>
    </message>
    <message>
        <source>Подогнан</source>
        <translation>Fitted</translation>
    </message>
    <message>
        <source>Скачок</source>
        <translation>Jump</translation>
    </message>
    <message>
        <source>Параметр серии</source>
        <translation>Series parameter</translation>
    </message>
    <message>
        <source>Скачки серии</source>
        <translation>Series jumps</translation>
    </message>
    <message>
        <source>В папке &quot;%1&quot; нет файлов профилей</source>
        <translation>The folder &quot;%1&quot; holds no pattern files</translation>
    </message>
    <message>
        <source>Нет открытого окна разделения</source>
        <translation>No decomposition window is open</translation>
    </message>
    <message>
        <source>Не выбраны файлы серии</source>
        <translation>No files of the series are chosen</translation>
    </message>
    <message>
        <source>Не задан старт: табличка или окно разделения</source>
        <translation>No start is given: a table or a decomposition window</translation>
    </message>
    <message>
        <source>прерван; %1</source>
        <translation>cancelled; %1</translation>
    </message>
    <message>
        <source>Параметр серии: %1</source>
        <translation>Series parameter: %1</translation>
    </message>
    <message>
        <source>Профиль %1 не подогнан: %2</source>
        <translation>The pattern %1 is not fitted: %2</translation>
    </message>
    <message>
        <source>Нет результатов серии</source>
        <translation>No results of the series</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
</context>
<context>
    <name>rpgui::THelpWindow</name>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Вперёд</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Содержание</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Не найден файл справки &quot;%1&quot;.</source>
        <translation>The help file &quot;%1&quot; was not found.</translation>
    </message>
    <message>
        <source>Помощь — %1</source>
        <translation>Help — %1</translation>
    </message>
</context>
<context>
    <name>rpgui::TKVDBNavigator</name>
    <message>
        <source>Первая запись</source>
        <translation>First record</translation>
    </message>
    <message>
        <source>Предыдущая запись</source>
        <translation>Previous record</translation>
    </message>
    <message>
        <source>Следующая запись</source>
        <translation>Next record</translation>
    </message>
    <message>
        <source>Последняя запись</source>
        <translation>Last record</translation>
    </message>
    <message>
        <source>Новая запись</source>
        <translation>New record</translation>
    </message>
    <message>
        <source>Удалить запись</source>
        <translation>Delete the record</translation>
    </message>
    <message>
        <source>Изменить запись</source>
        <translation>Edit the record</translation>
    </message>
    <message>
        <source>Сохранить изменения</source>
        <translation>Post the changes</translation>
    </message>
    <message>
        <source>Отменить изменения</source>
        <translation>Cancel the changes</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Найти запись</source>
        <translation>Find a record</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Экспорт в Word</source>
        <translation>Export to Word</translation>
    </message>
    <message>
        <source>Экспорт в Excel</source>
        <translation>Export to Excel</translation>
    </message>
</context>
<context>
    <name>rpgui::TKVDataSource</name>
    <message>
        <source>Набор данных не задан</source>
        <translation>No dataset is given</translation>
    </message>
</context>
<context>
    <name>rpgui::TMainForm</name>
    <message>
        <source>Нет  окна  с  данными !!!</source>
        <translation>No data window!</translation>
    </message>
    <message>
        <source>Последние файлы</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>Очистить список</source>
        <translation>Clear the list</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не найден; он убран из списка.</source>
        <translation>The file &quot;%1&quot; was not found; it has been removed from the list.</translation>
    </message>
    <message>
        <source>функция не реализована!</source>
        <translation>This function is not implemented!</translation>
    </message>
    <message>
        <source>Новый файл</source>
        <translation>New file</translation>
    </message>
    <message>
        <source>Создать</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Не удалось удалить файл &quot;%1&quot;: %2</source>
        <translation>Could not delete the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Вы не имеете доступа к данной подсистеме !!!</source>
        <translation>You have no access to this subsystem!</translation>
    </message>
</context>
<context>
    <name>rpgui::TSeriesRun</name>
    <message>
        <source>Подгонка серии профилей...</source>
        <translation>Fitting the series of patterns...</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Серия профилей</source>
        <translation>Pattern series</translation>
    </message>
</context>
<context>
    <name>rpgui::Tf_Standart_calc</name>
    <message>
        <source>Отделение фона (по МНК)</source>
        <translation>Background subtraction (least squares)</translation>
    </message>
    <message>
        <source>Отделение фона (в ручную)</source>
        <translation>Background subtraction (manual)</translation>
    </message>
    <message>
        <source>Сглаживание</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>Вайвлет сглаживание</source>
        <translation>Wavelet smoothing</translation>
    </message>
    <message>
        <source>Выделение дублета</source>
        <translation>Kα2 stripping</translation>
    </message>
    <message>
        <source>Обработка   (Calc --&gt; Work)</source>
        <translation>Processing   (Calc --&gt; Work)</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Стандартная обработка — %1</source>
        <translation>Standard processing — %1</translation>
    </message>
</context>
<context>
    <name>rpgui::Tfdbf_edit</name>
    <message>
        <source>Таблица не открыта</source>
        <translation>The table is not open</translation>
    </message>
</context>
<context>
    <name>rpgui::Tform_calc</name>
    <message>
        <source>2θ, град</source>
        <translation>2θ, deg</translation>
    </message>
    <message>
        <source>I, имп.</source>
        <translation>I, counts</translation>
    </message>
    <message>
        <source>Принять</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Принять изменения</source>
        <translation>Accept the changes</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить протокол в файл</source>
        <translation>Save the log to a file</translation>
    </message>
    <message>
        <source>Напечатать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Напечатать протокол</source>
        <translation>Print the log</translation>
    </message>
    <message>
        <source>Стереть</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Стереть протокол</source>
        <translation>Clear the log</translation>
    </message>
    <message>
        <source>Экспорт протокола в Word</source>
        <translation>Export the log to Word</translation>
    </message>
    <message>
        <source>Обработка+График</source>
        <translation>Processing+Chart</translation>
    </message>
    <message>
        <source>Пересылка   (Work --&gt; Calc)</source>
        <translation>Transfer   (Work --&gt; Calc)</translation>
    </message>
    <message>
        <source>Отменить  изменения</source>
        <translation>Undo the changes</translation>
    </message>
    <message>
        <source>Протокол  обработки</source>
        <translation>Processing log</translation>
    </message>
    <message>
        <source>Визуализация</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Невязка</source>
        <translation>Residual</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Изменения</source>
        <translation>Changes</translation>
    </message>
    <message>
        <source>Протокол</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Опция отключена !</source>
        <translation>The option is disabled!</translation>
    </message>
    <message>
        <source>Данные для обработки не годятся !!</source>
        <translation>The data are unfit for processing!</translation>
    </message>
    <message>
        <source>Исходный</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Расчёт</source>
        <translation>Calculation</translation>
    </message>
    <message>
        <source>Обработанный</source>
        <translation>Processed</translation>
    </message>
    <message>
        <source>Рабочий</source>
        <translation>Working</translation>
    </message>
    <message>
        <source>Исходный массив</source>
        <translation>Source array</translation>
    </message>
    <message>
        <source>Рабочий массив</source>
        <translation>Working array</translation>
    </message>
    <message>
        <source>Обработанный массив</source>
        <translation>Processed array</translation>
    </message>
    <message>
        <source>Открыт %1</source>
        <translation>Opened %1</translation>
    </message>
</context>
</TS>
