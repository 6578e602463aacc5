// Prints what the independent reader mdb-reader sees in an .mdb file, as JSON:
// { password, tables: [{ name, rowCount, columns: [{ name, type, size }], rows: [[...]] }] }
// With table names after the file, only those tables. Exits 1 with the reader's message
// on stderr when it refuses the file.
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

try {
    const reader = new MDBReader(readFileSync(process.argv[2]));
    const wanted = process.argv.slice(3);
    const names = wanted.length > 0 ? wanted : reader.getTableNames();
    const tables = names.map((name) => {
        const table = reader.getTable(name);
        const columns = table.getColumns().map((c) => ({ name: c.name, type: c.type, size: c.size }));
        const rows = table.getData().map((row) => columns.map((c) => row[c.name]));
        return { name, rowCount: table.rowCount, columns, rows };
    });
    process.stdout.write(JSON.stringify({ password: reader.getPassword(), tables }));
} catch (e) {
    process.stderr.write(`mdb-reader: ${e.message}\n`);
    process.exit(1);
}
