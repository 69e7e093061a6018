"""A whole run of citewalk, its tables read back by two outside DBF readers."""
import unittest

import dbf
import dbfread

from tests.tables.tables_support import Scratch, is_complete_table, run

SINGLE_PAGE = (b"<HTML><HEAD><TITLE>Single Document</TITLE></HEAD>\n"
               b"<A HREF=\"/x?TERM1=REF/5123456\">ref</A>\n")
LIST = b"1234567\r\n7654321\r\n12345678901234567890\r\n"


class TablesRunTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Scratch()
        cls.scratch.write("list.txt", LIST)
        cls.scratch.write("p1.htm", SINGLE_PAGE)
        cls.result = run(cls.scratch, b"1\r")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.close()

    def test_run_ends_normally_and_deletes_the_line_table(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        self.assertFalse(self.scratch.exists("data.dbf"))
        for name in ("temp.dbf", "citing.dbf", "cited.dbf"):
            self.assertTrue(is_complete_table(self.scratch.read(name)), name)

    def fields(self, name):
        table = dbfread.DBF(self.scratch.file(name), raw=False)
        return [(f.name, f.type, f.length, f.decimal_count) for f in table.fields]

    def test_field_definitions(self):
        self.assertEqual(self.fields("temp.dbf"), [("FIELD_NAME", "C", 10, 0),
                                                    ("FIELD_TYPE", "C", 1, 0),
                                                    ("FIELD_LEN", "N", 3, 0),
                                                    ("FIELD_DEC", "N", 3, 0)])
        self.assertEqual(self.fields("citing.dbf"), [("PATNR", "C", 15, 0),
                                                      ("TC", "N", 3, 0),
                                                      ("CITING", "C", 15, 0)])
        self.assertEqual(self.fields("cited.dbf"), [("PATNR", "C", 15, 0)])

    def test_rows_as_dbfread_sees_them(self):
        temp = list(dbfread.DBF(self.scratch.file("temp.dbf")))
        self.assertEqual(len(temp), 1)
        self.assertEqual((temp[0]["FIELD_NAME"], temp[0]["FIELD_TYPE"], temp[0]["FIELD_LEN"]),
                         ("patnr", "c", 15))
        self.assertIn(temp[0]["FIELD_DEC"], (None, 0))
        cited = [r["PATNR"] for r in dbfread.DBF(self.scratch.file("cited.dbf"))]
        self.assertEqual(cited, ["1234567", "7654321", "123456789012345"])
        citing = [dict(r) for r in dbfread.DBF(self.scratch.file("citing.dbf"))]
        self.assertEqual(citing, [{"PATNR": "5123456", "TC": 1, "CITING": ""}])

    def test_rows_as_python_dbf_sees_them(self):
        with dbf.Table(self.scratch.file("cited.dbf")) as cited:
            self.assertEqual(len(cited), 3)
            self.assertEqual([r.patnr.strip() for r in cited],
                             ["1234567", "7654321", "123456789012345"])
        with dbf.Table(self.scratch.file("citing.dbf")) as citing:
            self.assertEqual([n.upper() for n in citing.field_names], ["PATNR", "TC", "CITING"])
            rows = [(r.patnr.strip(), r.tc, r.citing.strip()) for r in citing]
            self.assertEqual(rows, [("5123456", 1, "")])
        with dbf.Table(self.scratch.file("temp.dbf")) as temp:
            self.assertEqual([(r.field_name.strip(), r.field_type, r.field_len) for r in temp],
                             [("patnr", "c", 15)])


if __name__ == "__main__":
    unittest.main()
