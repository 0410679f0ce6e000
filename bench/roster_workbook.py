#!/usr/bin/env python3
# Writes the rosters of bench/cli_workbook.sh: a dean's office's list of N
# students (a title and the group above the header; surname, name, a
# record-book number shown with five digits, a date of birth) as
# roster.csv (the same list as a CSV, blank lines in place of the title
# rows, which only a workbook's reading leaves out), roster.xlsx (by openpyxl)
# and roster.ods (a minimal OpenDocument spreadsheet, as Calc's content.xml
# lays out cells of text, numbers and dates); or, given a register.csv, the
# same register as Excel saves it after a double click: register.xlsx with
# its numbers as numbers.
# Usage: roster_workbook.py roster N FOLDER | roster_workbook.py register REGISTER.csv OUT.xlsx
import csv
import datetime
import sys
import zipfile
from xml.sax.saxutils import escape

import openpyxl

SURNAMES = ["Иванов", "Петров", "Сидорова", "Кузнецов", "Смирнова", "Попов", "Васильев", "Соколова", "Михайлов",
            "Новикова"]
NAMES = ["Иван", "Пётр", "Анна", "Сергей", "Мария", "Олег", "Ольга", "Дарья", "Илья", "Елена"]


def students(n):
    for i in range(n):
        born = datetime.date(2004, 1, 1) + datetime.timedelta(days=i % 1000)
        yield SURNAMES[i % 10], NAMES[i // 10 % 10], i + 1, born


def roster(n, folder):
    title = ["Список студентов", "", "", ""]
    group = ["Группа Э-31", "", "", ""]
    header = ["Фамилия", "Имя", "Номер зачётки", "Дата рождения"]
    with open(f"{folder}/roster.csv", "w", encoding="utf-8", newline="") as file:
        writer = csv.writer(file, lineterminator="\r\n")
        writer.writerows([[], [], header])
        for surname, name, number, born in students(n):
            writer.writerow([surname, name, f"{number:05d}", born.strftime("%d.%m.%Y")])

    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Э-31"
    sheet.append(title[:1])
    sheet.merge_cells("A1:D1")
    sheet.append(group[:1])
    sheet.append(header)
    for surname, name, number, born in students(n):
        sheet.append([surname, name, number, born])
        sheet.cell(row=sheet.max_row, column=3).number_format = "00000"
        sheet.cell(row=sheet.max_row, column=4).number_format = "DD.MM.YYYY"
    book.save(f"{folder}/roster.xlsx")

    def text(value, shown=None, kind="string"):
        attributes = f' office:value-type="{kind}"'
        if kind == "float":
            attributes += f' office:value="{value}"'
        elif kind == "date":
            attributes += f' office:date-value="{value}"'
        return f"<table:table-cell{attributes}><text:p>{escape(shown or value)}</text:p></table:table-cell>"

    rows = [f"<table:table-row>{text(title[0])}</table:table-row>",
            f"<table:table-row>{text(group[0])}</table:table-row>",
            "<table:table-row>" + "".join(text(h) for h in header) + "</table:table-row>"]
    for surname, name, number, born in students(n):
        rows.append("<table:table-row>" + text(surname) + text(name) + text(number, f"{number:05d}", "float") +
                    text(born.isoformat(), born.strftime("%d.%m.%Y"), "date") + "</table:table-row>")
    rows.append('<table:table-row table:number-rows-repeated="1048000"><table:table-cell '
                'table:number-columns-repeated="1024"/></table:table-row>')
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content '
               'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3"><office:body>'
               '<office:spreadsheet><table:table table:name="Э-31">' + "".join(rows) +
               "</table:table></office:spreadsheet></office:body></office:document-content>")
    with zipfile.ZipFile(f"{folder}/roster.ods", "w", zipfile.ZIP_DEFLATED) as ods:
        ods.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        ods.writestr("content.xml", content)


def register(source, target):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "register"
    with open(source, encoding="utf-8-sig", newline="") as file:
        for row in csv.reader(file):
            sheet.append([int(cell) if cell.isdigit() and not cell.startswith("0") else cell for cell in row])
    book.save(target)


if __name__ == "__main__":
    if sys.argv[1] == "roster":
        roster(int(sys.argv[2]), sys.argv[3])
    else:
        register(sys.argv[2], sys.argv[3])
