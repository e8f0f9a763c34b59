<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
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
</context>
<context>
    <name>Language</name>
    <message>
        <source>Не удалось записать настройку в &quot;%1&quot;.</source>
        <translation>Could not write the setting to &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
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
</TS>
